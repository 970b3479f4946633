// Chains of a million nodes are linked, attached, measured, painted and freed without deep
// recursion: every walk along Next must be a loop.
#include "engine/expr_node.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <memory>

using namespace mathpic::engine;
using testing_support::Attach;
using testing_support::MakeFont;
using testing_support::TBoard;

namespace {

constexpr int kLong = 1000000;

// One column, three rows, axis on the middle row; paints its column.
class TDot : public TExprClass {
  public:
    int CalcWidth() override { return 1; }
    int CalcHeight() override { return 3; }
    int CalcCapDY() override { return 1; }
    void Paint(int x, int y) override {
        SetPenAndBrush();
        Canvas()->FillRect(x, y, x + 1, y + 3);
    }
};

// A chain of n dots, appended through a tail pointer.
PExpr LongChain(int n) {
    PExpr head = std::make_unique<TDot>();
    TExprClass* tail = head.get();
    for (int i = 1; i < n; ++i) {
        tail->SetNext(std::make_unique<TDot>());
        tail = tail->Next();
    }
    return head;
}

} // namespace

// One million-node chain serves every walk in turn, to keep the test quick: under a chain,
// then cut off and handled as a bare Next chain, then freed from its head.
TEST(ChainScale, AMillionMembersUnderAChainThenOnTheirOwn) {
    TBoard board(64, 8);
    auto root = std::make_unique<TExprChain>(LongChain(kLong));
    ASSERT_EQ(ChainLength(root->Son()), std::size_t(kLong));
    TExprClass* last = root->Son()->Last();
    EXPECT_EQ(last->Parent(), root.get());

    Attach(*root, board.Canvas(), MakeFont("Times New Roman", -16));
    EXPECT_EQ(last->Canvas(), &board.Canvas());
    EXPECT_EQ(last->Font().Height(), -16);
    EXPECT_EQ(last->RX(), root->RX());

    EXPECT_EQ(root->Width(), kLong);
    EXPECT_EQ(root->Height(), 3);
    EXPECT_EQ(root->MidLineUp(), 1);
    EXPECT_EQ(root->CapDY(), 1);
    EXPECT_EQ(root->CalcMultFlags(), 3);

    root->SetColor(mathpic::surface::clBlue);
    EXPECT_EQ(last->GetColor(), mathpic::surface::clBlue);
    root->Draw(2, 2, alLeftTop, alLeftTop);
    for (int x = 2; x < 64; ++x)
        EXPECT_TRUE(board.IsColor(x, 3, mathpic::surface::clBlue)) << x;
    EXPECT_FALSE(board.Ink(1, 3));
    EXPECT_FALSE(board.Ink(10, 5));

    root->SetFont(MakeFont("Times New Roman", -30));
    EXPECT_EQ(last->Font().Height(), -30);
    root->SetCanvas(nullptr);
    EXPECT_EQ(last->Canvas(), nullptr);
    EXPECT_EQ(last->ToChange(), 0u);

    // the cut-off members still name the chain as parent until they are placed elsewhere
    PExpr head = root->CutOffSon();
    EXPECT_EQ(last->Parent(), root.get());
    head->SetParent(nullptr);
    EXPECT_EQ(last->Parent(), nullptr);
    root.reset();
    TBoard other(16, 8);
    Attach(*head, other.Canvas(), MakeFont("Times New Roman", -20));
    EXPECT_EQ(last->Canvas(), &other.Canvas());
    EXPECT_EQ(last->Font().Height(), -20);
    EXPECT_EQ(last->WY(), head->WY());
    head->SetColor(mathpic::surface::clRed);
    EXPECT_EQ(last->Color(), mathpic::surface::clRed);
    TExprChain parent(std::make_unique<TDot>());
    head->SetParent(&parent);
    EXPECT_EQ(last->Parent(), &parent);
    head->AddNext(std::make_unique<TDot>());
    EXPECT_EQ(head->Last()->Canvas(), &other.Canvas());
    head.reset();
}

TEST(ChainScale, AMillionMembersInAnAttachmentAddedToAnAttachedTwinParent) {
    TBoard board(32, 8);
    auto twin = std::make_unique<TExprTwinParent>(std::make_unique<TDot>(), nullptr, nullptr);
    TExprTwinParent* tp = twin.get();
    auto big = std::make_unique<TExprBigParent>(std::make_unique<TDot>(), std::move(twin));
    TExprChain root(std::move(big));
    Attach(root, board.Canvas(), MakeFont("Times New Roman", -20));

    tp->SetTwin(1, LongChain(kLong));
    TExprClass* last = tp->Twin1()->Last();
    EXPECT_EQ(last->Parent(), tp);
    EXPECT_EQ(last->Canvas(), &board.Canvas());
    EXPECT_EQ(last->Font().Height(), -14);

    root.SetFont(MakeFont("Times New Roman", -40));
    EXPECT_EQ(last->Font().Height(), -28);
    EXPECT_EQ(last->RX(), tp->Twin1()->RX());
    root.SetCanvas(nullptr);
    EXPECT_EQ(last->Canvas(), nullptr);
    tp->SetTwin(1, nullptr);
    EXPECT_EQ(tp->Twin1(), nullptr);
}
