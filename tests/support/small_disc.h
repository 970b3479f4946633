#pragma once
// A small tmpfs of its own for a test, to be filled up: writes to a full file system fail as on
// a full disc. Only root may mount one; elsewhere Mounted() is false and the test skips.
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

class TSmallDisc {
  public:
    explicit TSmallDisc(int kilobytes = 512);
    ~TSmallDisc();
    TSmallDisc(const TSmallDisc&) = delete;
    TSmallDisc& operator=(const TSmallDisc&) = delete;

    bool Mounted() const { return FMounted; }
    QString Path(const QString& name = {}) const;
    // Takes all the room that is left with one file, so the next write fails.
    void Fill();
    // Gives the room back.
    void Empty();

  private:
    QTemporaryDir FDir;
    bool FMounted = false;
};

} // namespace testing_support
