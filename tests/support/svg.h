#pragma once
// An SVG file as the tests read it: its text elements, its viewBox and whether it is valid XML.
#include <QFile>
#include <QString>
#include <QXmlStreamReader>
#include <string>

namespace testing_support {

struct TSvg {
    QString Text;      // the text of every text element, one after another
    int Texts = 0;     // the number of text elements
    QString ViewBox;   // the root's viewBox
    std::string Error; // why the file could not be opened or read as XML; empty when it was
};

inline TSvg ReadSvg(const QString& path) {
    TSvg svg;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        svg.Error = "cannot open " + path.toStdString();
        return svg;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"svg") svg.ViewBox = xml.attributes().value("viewBox").toString();
        if (xml.name() == u"text") {
            ++svg.Texts;
            svg.Text += xml.readElementText();
        }
    }
    if (xml.hasError()) svg.Error = xml.errorString().toStdString();
    return svg;
}

} // namespace testing_support
