// From scanner matches to boxes over recognised words, the user's patterns,
// and the reading order the search and Copy Text rely on.
#include "text/SensitiveText.h"

#include <gtest/gtest.h>

#include <sstream>

#include "text/ReadingOrder.h"

namespace clipvane {
namespace {

// A line of words 10 pixels a character, a space apart, 20 pixels tall at `top`.
RecognizedLine Line(int left, int top, const std::string& text, int block = 0) {
    RecognizedLine line;
    line.block = block;
    std::istringstream words(text);
    int x = left;
    for (std::string w; words >> w;) {
        line.words.push_back({w, Rect{x, top, x + 10 * int(w.size()), top + 20}, 90});
        x += 10 * int(w.size()) + 10;
    }
    line.box = Rect{left, top, x - 10, top + 20};
    return line;
}

TEST(SensitiveTextTest, MatchesCoverTheirWordsWithAMargin) {
    TextResult text;
    text.lines.push_back(Line(0, 0, "contact bob@example.org please"));
    text.lines.push_back(Line(0, 30, "card 4111 1111 1111 1111"));
    const SecretSearch found = FindSecrets(text, {}, 1000, 1000);
    ASSERT_EQ(found.matches.size(), 2u);
    EXPECT_EQ(found.matches[0].kind, SecretKind::kEmail);
    // "bob@example.org" spans x 80..230; the margin is 5 (a quarter of 20), clipped at the top.
    EXPECT_EQ(found.matches[0].box, (Rect{75, 0, 235, 25}));
    // The card's four words, one box.
    EXPECT_EQ(found.matches[1].kind, SecretKind::kCard);
    EXPECT_EQ(found.matches[1].box, (Rect{45, 25, 245, 55}));
}

TEST(SensitiveTextTest, KeyBlockIsCoveredToItsEndLine) {
    TextResult text;
    text.lines.push_back(Line(0, 0, "-----BEGIN OPENSSH PRIVATE KEY-----", 0));
    text.lines.push_back(Line(0, 22, "b3BlbnNzaC1rZXktdjEAAAAABG5vbmU", 0));
    text.lines.push_back(Line(0, 44, "-----END OPENSSH PRIVATE KEY-----", 0));
    text.lines.push_back(Line(0, 66, "user@host:~$", 0));
    const SecretSearch found = FindSecrets(text, {}, 1000, 1000);
    ASSERT_FALSE(found.matches.empty());
    EXPECT_EQ(found.matches[0].kind, SecretKind::kPrivateKey);
    EXPECT_EQ(found.matches[0].box.top, 0);
    EXPECT_EQ(found.matches[0].box.bottom, 64 + 5);
    // The prompt after the block is not part of it.
    for (const SecretMatch& m : found.matches) EXPECT_LT(m.box.top, 66);
}

TEST(SensitiveTextTest, UserPatternsAndBadOnes) {
    TextResult text;
    text.lines.push_back(Line(0, 0, "ticket PRJ-1234 closed"));
    const SecretSearch found = FindSecrets(text, {"PRJ-[0-9]+", "([unclosed", ""}, 1000, 1000);
    ASSERT_EQ(found.matches.size(), 1u);
    EXPECT_EQ(found.matches[0].kind, SecretKind::kPattern);
    EXPECT_EQ(found.matches[0].box.left, 70 - 5);
    EXPECT_EQ(found.badPatterns, std::vector<std::string>{"([unclosed"});
    // A catastrophic pattern on a long line neither hangs nor throws.
    TextResult longLine;
    longLine.lines.push_back(Line(0, 0, std::string(5000, 'a') + "!"));
    EXPECT_NO_THROW(FindSecrets(longLine, {"(a+)+$"}, 100000, 100));
}

TEST(ReadingOrderTest, ColumnsBeforeRowsAndBlocksNumbered) {
    // A heading over two columns of two lines each, the rows aligned.
    std::vector<RecognizedLine> lines = {
        Line(400, 60, "right two"), Line(0, 30, "left one"), Line(400, 30, "right one"),
        Line(0, 0, "heading across the whole page of this test"), Line(0, 60, "left two")};
    OrderLines(lines);
    std::vector<std::string> first;
    for (const RecognizedLine& l : lines) first.push_back(l.words[0].text + " " + l.words[1].text);
    EXPECT_EQ(first, (std::vector<std::string>{"heading across", "left one", "left two", "right one", "right two"}));
    EXPECT_EQ(lines[1].block, lines[2].block);
    EXPECT_NE(lines[2].block, lines[3].block);
    TextResult result;
    result.lines = lines;
    // Pieces of two lines around a covered stretch are no columns.
    std::vector<RecognizedLine> pieces = {Line(0, 0, "contact"), Line(300, 0, "for access"), Line(0, 30, "token"),
                                          Line(420, 30, "saved")};
    OrderLines(pieces);
    TextResult piecesText;
    piecesText.lines = pieces;
    EXPECT_EQ(PlainText(piecesText), "contact\nfor access\ntoken\nsaved\n");
    EXPECT_EQ(PlainText(result),
              "heading across the whole page of this test\n\nleft one\nleft two\n\nright one\nright two\n");
}

}  // namespace
}  // namespace clipvane
