#include <gmock/gmock.h>

#include "tests/support/LogRecorder.h"
#include "tests/support/StrictXml.h"
#include "utils/strings/CommandLineParser.h"

namespace {

using FenwoUtils::CommandLineParser;
using testing::ElementsAre;
using testing::Pair;

TEST(CommandLineParser, StoresGoodArgumentsAndLogsTheRest) {
    const support::LogRecorder log;
    const char* argv[] = {"--app", "--a=1", "--a=2", "-psn_0_12", "-d=1", "--=5", "--b", "--c=x=y"};
    CommandLineParser parser;

    EXPECT_TRUE(parser.parseCommandLineArguments(std::size(argv), argv));
    EXPECT_THAT(parser.arguments, ElementsAre(Pair("a", "1"), Pair("b", ""), Pair("c", "x=y")));
    EXPECT_THAT(log.texts(fenwo::kLogError),
                ElementsAre("The argument a already sepecified",
                            R"(The "--" is not there for the argument. Every argument should have "--")",
                            "The argument key is empty for --=5"));
    EXPECT_FALSE(parser.parseCommandLineArguments(0, nullptr));
}

TEST(CommandLineParser, SetsValuesButNoEmptyOnes) {
    CommandLineParser parser;
    EXPECT_TRUE(parser.setValueForArgument("dims", "1"));
    const CommandLineParser copy = parser;
    EXPECT_TRUE(parser.setValueForArgument("dims", "2"));
    EXPECT_FALSE(parser.setValueForArgument("dims", ""));
    EXPECT_FALSE(parser.setValueForArgument("", "3"));

    std::string value;
    EXPECT_TRUE(parser.getValueForArgument("dims", value));
    EXPECT_FALSE(parser.getValueForArgument("Dims", value));
    EXPECT_EQ(value, "2");
    parser = copy;
    EXPECT_THAT(parser.arguments, ElementsAre(Pair("dims", "1")));
}

TEST(CommandLineParser, WritesXMLThatAStrictReaderTakesWhateverItHolds) {
    const support::LogRecorder log;
    CommandLineParser parser;
    parser.arguments = {{"route", "é?a=<1>&amp;"}, {"a><b", "1"},   {"bell", "\a"}, {"bytes", "\xff"},
                        {"dims", "1,2"},           {"ns:key", "1"}, {"1st", "1"}};

    std::string xml;
    EXPECT_TRUE(parser.getArgumentsXML(xml));
    EXPECT_EQ(xml,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CommandLineArguments>\n"
              "  <bell>\uFFFD</bell>\n  <bytes>\uFFFD</bytes>\n  <dims>1,2</dims>\n"
              "  <route>é?a=&lt;1&gt;&amp;amp;</route>\n</CommandLineArguments>\n");
    EXPECT_EQ(support::strictXmlComplaint(xml), std::nullopt);
    EXPECT_THAT(log.texts(fenwo::kLogWarn), ElementsAre(testing::StartsWith("The argument 1st is left out"),
                                                        testing::StartsWith("The argument a><b is left out"),
                                                        testing::StartsWith("The argument ns:key is left out")));
}

}  // namespace
