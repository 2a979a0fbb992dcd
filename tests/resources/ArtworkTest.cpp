#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

QImage picture(const std::string& name) {
    const auto contents = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
    return QImage(QString::fromStdString(contents / "Resources" / (name + ".png")))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The mean difference of a channel, from 0 to 255.
double difference(const QImage& first, const QImage& second) {
    long sum = 0;
    const uchar* firstBytes = first.constBits();
    const uchar* secondBytes = second.constBits();
    for (qsizetype i = 0; i < first.sizeInBytes(); ++i)
        sum += std::abs(firstBytes[i] - secondBytes[i]);
    return static_cast<double>(sum) / first.sizeInBytes();
}

TEST(Artwork, TheLoaderMovesInEveryFrameAndLoopsWithoutAJump) {
    std::vector<QImage> frames;
    for (int number = 1; number <= 149; ++number) {
        const std::string name = "HoviLoader/" + std::to_string(number);
        frames.push_back(picture(name));
        ASSERT_EQ(frames.back().size(), QSize(85, 82)) << name;
        ASSERT_EQ(picture(name + "@2x").size(), QSize(170, 164)) << name;
    }

    std::vector<double> steps;
    for (std::size_t i = 0; i < frames.size(); ++i)
        steps.push_back(difference(frames[i], frames[(i + 1) % frames.size()]));
    EXPECT_GT(std::ranges::min(steps), 0);
    EXPECT_NEAR(steps.back(), steps.front(), steps.front() / 4);
}

// The page behind the loader may be light or dark, and the loader has to stand out from either in every frame.
TEST(Artwork, TheLoaderStandsOutOnLightAndOnDark) {
    for (const QColor background : {QColor(Qt::white), QColor(0x1e, 0x1e, 0x1e)}) {
        std::vector<int> standingOut;
        for (int number = 1; number <= 149; ++number) {
            QImage shown(85, 82, QImage::Format_ARGB32_Premultiplied);
            shown.fill(background);
            QPainter(&shown).drawImage(0, 0, picture("HoviLoader/" + std::to_string(number)));

            int& pixels = standingOut.emplace_back();
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x)
                    pixels += std::abs(qGray(shown.pixel(x, y)) - qGray(background.rgb())) > 60;
            }
        }
        // About an eighth of each frame does; a loader that fades into the page has next to nothing left.
        EXPECT_GT(std::ranges::min(standingOut), 500) << background.name().toStdString();
    }
}

TEST(Artwork, TheStatusIconsDifferAtPanelSizeInEverySet) {
    for (const auto& [prefix, suffix] : {std::pair{"", ""}, {"lumivo_", ""}, {"lumivo_", "_dark"}}) {
        std::vector<QImage> earlier;
        for (const std::string state : {"sync", "syncerror", "badge", "syncpaused", "offline", "normal"}) {
            const std::string name = prefix + state + suffix;
            const QImage icon = picture(name);
            ASSERT_EQ(icon.size(), QSize(64, 64)) << name;
            EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << name;

            const QImage small = icon.scaled(22, 22, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            for (const QImage& other : earlier)
                EXPECT_GT(difference(small, other), 3) << name;
            earlier.push_back(small);
        }
    }
}

}  // namespace
