// clipvane-image text and redact on screenshots with planted secrets: after
// redact --auto nothing sensitive can be read back, most other words can,
// and no secret is ever printed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "TextScenes.h"
#include "image/PixelImage.h"
#include "imagefile/ImageFile.h"
#include "imagefile/ImageHandler.h"
#include "support/MagickFiles.h"
#include "text/SensitiveText.h"
#include "text/TextRecognizer.h"

namespace clipvane {
namespace {

struct Planted {
    std::string line;
    std::string secret;  // empty on a line with none
};

const std::vector<Planted> kPlanted = {
    {"The deployment finished without errors today", ""},
    {"Contact alice.smith@example.com for access", "alice.smith@example.com"},
    {"Server 192.168.10.24 answered in 12 ms", "192.168.10.24"},
    {"Card 4111 1111 1111 1111 expires soon", "4111 1111 1111 1111"},
    {"Please review the changes before the release", ""},
    {"IBAN DE89 3704 0044 0532 0130 00 is the account", "DE89 3704 0044 0532 0130 00"},
    {"export AWS_KEY=AKIAIOSFODNN7EXAMPLE now", "AKIAIOSFODNN7EXAMPLE"},
    {"token ghp_aBcDeFgHiJkLmNoPqRsTuVwXyZ0123456789 saved", "ghp_aBcDeFgHiJkLmNoPqRsTuVwXyZ0123456789"},
    {"Call +44 20 7946 0958 after lunch", "+44 20 7946 0958"},
    {"Nothing else on this screen is sensitive", ""},
};

class RedactCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallHandlerFactory(new StandardHandlerFactory);
        const char* bin = std::getenv("CLIPVANE_BINARY_DIR");
        tool_ = std::string(bin ? bin : ".") + "/clipvane-image";
    }

    // A dark terminal half and a light dialog half, the planted lines split between them.
    std::string Screenshot() {
        test::Scene scene{"secrets", 1100, 220, "#f0f0f0", {}, "-fill '#1e1e1e' -draw 'rectangle 0,0 549,219'"};
        for (size_t i = 0; i < kPlanted.size(); ++i) {
            const bool left = i < kPlanted.size() / 2;
            scene.texts.push_back({left ? 10 : 560, 24 + int(i % 5) * 22, left ? "DejaVu-Sans-Mono" : "DejaVu-Sans", 13,
                                   left ? "#d4d4d4" : "#202020", kPlanted[i].line});
        }
        const std::string path = dir_ / "secrets.png";
        EXPECT_TRUE(test::RenderScene(scene, path));
        return path;
    }

    std::string Text(const std::string& path) {
        PixelImage image;
        EXPECT_TRUE(LoadFromFile(path.c_str(), image));
        return PlainText(RecognizeText(image));
    }

    int Status(const std::string& args) { return test::Run(test::Quote(tool_) + " " + args + " >/dev/null 2>&1"); }

    std::string tool_;
    test::ScratchDir dir_;
};

TEST_F(RedactCommandTest, AutoCoversEverySecretAndKeepsTheRest) {
    const std::string in = Screenshot(), out = dir_ / "redacted.png";
    ASSERT_EQ(Status("redact --check " + test::Quote(in)), 3);
    const std::string printed = test::Capture(test::Quote(tool_) + " redact --auto " + test::Quote(in) + " " +
                                              test::Quote(out) + " 2>&1; echo status=$?");
    EXPECT_NE(printed.find("status=0"), std::string::npos) << printed;
    for (const char* kind : {"email ", "ipv4 ", "card ", "iban ", "key ", "phone "})
        EXPECT_NE(printed.find(kind), std::string::npos) << kind << " in\n" << printed;
    for (const Planted& p : kPlanted) {
        if (!p.secret.empty()) {
            EXPECT_EQ(printed.find(p.secret.substr(0, 8)), std::string::npos) << printed;
        }
    }

    const std::string after = Text(out);
    for (const Planted& p : kPlanted) {
        if (!p.secret.empty()) {
            EXPECT_EQ(after.find(p.secret), std::string::npos) << p.secret << " in\n" << after;
        }
    }
    EXPECT_EQ(Status("redact --check " + test::Quote(out)), 0) << after;

    // The words outside the secrets are still there.
    std::set<std::string> read;
    std::istringstream words(after);
    for (std::string w; words >> w;) read.insert(w);
    int kept = 0, total = 0;
    for (const Planted& p : kPlanted) {
        std::istringstream line(p.line);
        for (std::string w; line >> w;) {
            if (!p.secret.empty() && p.line.find(w) >= p.line.find(p.secret) &&
                p.line.find(w) < p.line.find(p.secret) + p.secret.size())
                continue;
            ++total;
            kept += read.count(w) > 0;
        }
    }
    EXPECT_GE(kept * 100, total * 80) << kept << " of " << total << " words readable:\n" << after;
}

TEST_F(RedactCommandTest, TextCommandAndPicturesWithoutText) {
    const std::string in = Screenshot();
    const std::string text = test::Capture(test::Quote(tool_) + " text " + test::Quote(in));
    EXPECT_NE(text.find("The deployment finished without errors today"), std::string::npos) << text;
    const std::string tsv = test::Capture(test::Quote(tool_) + " text --tsv " + test::Quote(in));
    EXPECT_NE(tsv.find("\tdeployment\n"), std::string::npos) << tsv;

    // Nothing to read is a message and success, for every command.
    const std::string blank = dir_ / "blank.png";
    ASSERT_TRUE(test::Magick("-size 200x100 xc:white " + test::Quote(blank)));
    EXPECT_EQ(Status("text " + test::Quote(blank)), 0);
    EXPECT_EQ(Status("redact --check " + test::Quote(blank)), 0);
    EXPECT_EQ(Status("redact --auto " + test::Quote(blank) + " " + test::Quote(dir_ / "same.png")), 0);
    EXPECT_EQ(Status("text --lang xx_missing " + test::Quote(in)), 1);
    EXPECT_EQ(Status("redact " + test::Quote(in)), 2);
    EXPECT_EQ(Status("redact --auto " + test::Quote(in)), 2);
}

}  // namespace
}  // namespace clipvane
