// The layout store: stored rectangles, factory rows, fallbacks, the atoi
// token rules, bad files and absurd values, and that the file is never written.
#include "controls/DesignSettings.h"
#include "controls/LayoutValue.h"
#include "support/CraftedXml.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
using razeve::DesignSettings;
using Rect = juce::Rectangle<int>;

const Rect compThrFactory { 61, 233, 86, 82 };
const Rect fallback { 1, 2, 3, 4 };

struct LayoutFile : public ::testing::Test
{
    LayoutFile() { folder.createDirectory(); }
    ~LayoutFile() override { folder.deleteRecursively(); }

    // A properties file in XML holding one value for lx_compThr.
    void storeCompThr (const juce::String& value)
    {
        juce::XmlElement root ("PROPERTIES");
        auto* entry = root.createNewChildElement ("VALUE");
        entry->setAttribute ("name", "layout_lx_compThr");
        entry->setAttribute ("val", value);
        ASSERT_TRUE (root.writeTo (file));
    }

    Rect compThrFrom (const juce::String& value)
    {
        storeCompThr (value);
        DesignSettings store (file);
        store.setFactoryBounds ("lx_compThr", compThrFactory);
        return store.getBounds ("lx_compThr", fallback);
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("lx-layout-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    juce::File file = folder.getChildFile ("KIVConsoleDesk.layout");
};

TEST_F (LayoutFile, MissingFileGivesFactoryThenFallbackAndIsNotCreated)
{
    const auto missing = folder.getChildFile ("sub").getChildFile ("KIVConsoleDesk.layout");
    DesignSettings store (missing);
    store.setFactoryBounds ("lx_compThr", compThrFactory);
    EXPECT_EQ (store.getBounds ("lx_compThr", fallback), compThrFactory);
    EXPECT_EQ (store.getBounds ("lx_capInput", fallback), fallback);
    store.setFactoryBounds ("lx_compThr", { 5, 6, 7, 8 }); // a later row replaces the earlier one
    EXPECT_EQ (store.getBounds ("lx_compThr", fallback), Rect (5, 6, 7, 8));
    EXPECT_FALSE (missing.getParentDirectory().exists());
}

TEST_F (LayoutFile, StoredValues)
{
    struct Case
    {
        const char* stored;
        Rect expected;
    };
    const Case cases[] = {
        { "10,20,86,82", { 10, 20, 86, 82 } },
        { "10, 20, 86, 82", { 10, 20, 86, 82 } },     // blanks before the digits are skipped
        { "10,20,86,82px", { 10, 20, 86, 82 } },      // digits up to the first other character
        { "+10,20.9,86,82", { 10, 20, 86, 82 } },
        { "-5,-5,86,82", { -5, -5, 86, 82 } },        // partly outside: still reachable
        { "0,0,470,550", { 0, 0, 470, 550 } },        // the whole frame
        { "10,20,86,82,", compThrFactory },           // trailing comma: five tokens
        { "10,20,86", compThrFactory },               // three tokens
        { "10,,20,86,82", compThrFactory },
        { "", compThrFactory },
        { "a,b,c,d", compThrFactory },                // atoi gives 0 x 0: nothing to click
        { "10,20,0,82", compThrFactory },
        { "10,20,-86,82", compThrFactory },           // negative size
        { "10,20,1000000000,82", compThrFactory },    // enormous size
        { "10,20,471,82", compThrFactory },           // wider than the window
        { "1000000000,20,86,82", compThrFactory },    // far outside
        { "470,20,86,82", compThrFactory },           // just right of the frame
        { "-86,20,86,82", compThrFactory },           // just left of it
        { "99999999999999999999,1,1,1", compThrFactory },
        { "2147483647,2147483647,470,550", compThrFactory },
    };
    for (const auto& c : cases)
        EXPECT_EQ (compThrFrom (c.stored), c.expected) << '"' << c.stored << '"';
}

TEST_F (LayoutFile, BadFilesReadAsEmpty)
{
    const std::pair<const char*, std::string> contents[] = {
        { "not XML", "61,233,86,82 is not a layout" },
        { "other XML", R"(<LAYOUT><VALUE name="layout_lx_compThr" val="1,2,3,4"/></LAYOUT>)" },
        { "truncated XML", R"(<PROPERTIES><VALUE name="layout_lx_compThr" val="1,2)" },
        { "empty", "" },
        { "binary", std::string ("\x00\x01\x02\xff\xfe<PROPERTIES>\x00\x7f", 19) },
    };
    for (const auto& [name, bytes] : contents)
    {
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        DesignSettings store (file);
        store.setFactoryBounds ("lx_compThr", compThrFactory);
        EXPECT_EQ (store.getBounds ("lx_compThr", fallback), compThrFactory) << name;
        EXPECT_EQ (store.getBounds ("lx_capOut", fallback), fallback) << name;
    }

    file.deleteFile();
    ASSERT_TRUE (file.createDirectory()); // a folder where the file should be
    DesignSettings store (file);
    EXPECT_EQ (store.getBounds ("lx_compThr", fallback), fallback);
}

// A crafted file counts as no file; the same value in a plain file moves the knob.
TEST_F (LayoutFile, CraftedFilesReadAsEmpty)
{
    const CraftedXml::Payload payload { "<VALUE name=\"layout_lx_compThr\" val=\"{}\"/>", "10,20,86,82" };
    auto cases = CraftedXml::cases ("PROPERTIES", payload);
    cases.push_back ({ "plain", CraftedXml::plain ("PROPERTIES", payload) });
    for (const auto& c : cases)
    {
        ASSERT_TRUE (file.replaceWithData (c.text.data(), c.text.size()));
        if (! c.sideFileName.empty())
        {
            ASSERT_TRUE (file.getSiblingFile (c.sideFileName).replaceWithText (c.sideFileText));
        }
        DesignSettings store (file);
        store.setFactoryBounds ("lx_compThr", compThrFactory);
        EXPECT_EQ (store.getBounds ("lx_compThr", fallback), c.name == "plain" ? Rect (10, 20, 86, 82) : compThrFactory) << c.name;
    }
}

// Earlier versions read the file from ~/KIV Audio: it is read there until one
// exists in its current place, and never moved (nothing writes it).
TEST_F (LayoutFile, AFormerFileIsReadUntilACurrentOneExists)
{
    const UserFolders::MovedFile place { folder.getChildFile ("config/KIVConsoleDesk.layout"), file };
    storeCompThr ("10,20,86,82");
    const auto layoutFrom = [&] {
        DesignSettings store (place);
        store.setFactoryBounds ("lx_compThr", compThrFactory);
        return store.getBounds ("lx_compThr", fallback);
    };
    EXPECT_EQ (layoutFrom(), Rect (10, 20, 86, 82));
    EXPECT_FALSE (place.current.exists());

    ASSERT_TRUE (place.current.create());
    ASSERT_TRUE (place.current.replaceWithText ("<PROPERTIES><VALUE name=\"layout_lx_compThr\" val=\"30,40,86,82\"/></PROPERTIES>"));
    EXPECT_EQ (layoutFrom(), Rect (30, 40, 86, 82));
    EXPECT_TRUE (file.existsAsFile());
}

TEST_F (LayoutFile, AFileIsReadOnce)
{
    storeCompThr ("10,20,86,82");
    DesignSettings store (file);
    EXPECT_EQ (store.getBounds ("lx_compThr", fallback), Rect (10, 20, 86, 82));
    storeCompThr ("30,40,86,82"); // an edit counts from the next process on
    EXPECT_EQ (store.getBounds ("lx_compThr", fallback), Rect (10, 20, 86, 82));
}

TEST_F (LayoutFile, AFileIsNeverWritten)
{
    storeCompThr ("10,20,86,82");
    const auto bytesBefore = file.loadFileAsString();
    const juce::Time longAgo (2020, 0, 1, 12, 0);
    ASSERT_TRUE (file.setLastModificationTime (longAgo));
    {
        DesignSettings store (file);
        store.setFactoryBounds ("lx_compThr", compThrFactory);
        store.setFactoryBounds ("lx_fader", { 353, 92, 74, 433 });
        store.getBounds ("lx_compThr", fallback);
        store.getBounds ("lx_fader", fallback);
    }
    EXPECT_EQ (file.loadFileAsString(), bytesBefore);
    EXPECT_EQ (file.getLastModificationTime().toMilliseconds() / 1000, longAgo.toMilliseconds() / 1000);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1); // no temporary or backup file
}

TEST (LayoutStore, ProcessWideInstanceReadsTheUsersFile)
{
    EXPECT_EQ (&DesignSettings::getInstance(), &DesignSettings::getInstance());
    const auto file = DesignSettings::layoutFilePlace().current;
    EXPECT_EQ (file, UserFolders::productFolder().getChildFile ("KIVConsoleDesk.layout"));
    EXPECT_EQ (DesignSettings::keyFor ("lx_compThr"), "layout_lx_compThr");
    // The tests' private home has no layout file: factory rows and fallbacks apply.
    EXPECT_EQ (DesignSettings::getInstance().getBounds ("lx_noSuchControl", fallback), fallback);
    EXPECT_FALSE (file.exists());
}

TEST (LayoutValue, AtoiTokenRules)
{
    const std::pair<const char*, int> cases[] = {
        { "10", 10 },  { " 20", 20 },   { "\t8", 8 },    { "-5", -5 },  { "+7", 7 },   { "12abc", 12 },
        { "3.9", 3 },  { "abc", 0 },    { "", 0 },       { "  ", 0 },   { "- 5", 0 },  { "0x1f", 0 },
        { "99999999999", INT_MAX },     { "-99999999999", INT_MIN },
    };
    for (const auto& [token, value] : cases)
        EXPECT_EQ (razeve::layoutToken (token), value) << '"' << token << '"';
}

TEST (LayoutValue, UsableRectangles)
{
    EXPECT_TRUE (razeve::isUsableLayoutRectangle ({ 61, 233, 86, 82 }));
    EXPECT_TRUE (razeve::isUsableLayoutRectangle ({ -25, 10, 86, 12 })); // a caption left of its knob
    EXPECT_TRUE (razeve::isUsableLayoutRectangle ({ 469, 549, 1, 1 }));
    EXPECT_FALSE (razeve::isUsableLayoutRectangle ({ 469, 549, 0, 1 }));
    EXPECT_FALSE (razeve::isUsableLayoutRectangle ({ 0, 0, 470, 551 }));
    EXPECT_FALSE (razeve::isUsableLayoutRectangle ({ 0, 550, 10, 10 }));
    EXPECT_FALSE (razeve::isUsableLayoutRectangle ({ 0, -10, 10, 10 }));
    EXPECT_FALSE (razeve::isUsableLayoutRectangle ({ INT_MIN, INT_MIN, 470, 550 }));
}
} // namespace
