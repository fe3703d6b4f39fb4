#pragma once

// XML texts made to hurt a reader, as they could come with a shared preset or
// a collaborator's project. Each carries one value that would change what the
// product does if a reader took the text, so that a test sees both a crash and
// a text that was read when it should have been refused.
#include <pthread.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace CraftedXml
{
// The element that carries the value: "{}" stands for the value's text, e.g.
// <PARAM id="fader" value="{}"/>.
struct Payload
{
    std::string element;
    std::string value;

    std::string with (const std::string& valueText) const
    {
        auto text = element;
        text.replace (text.find ("{}"), 2, valueText);
        return text;
    }
};

struct Case
{
    std::string name;
    std::string text;
    // A file the text names through its document type, to be written beside it.
    std::string sideFileName {}, sideFileText {};
};

constexpr const char* header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The payload followed by `depth` nested elements inside the root.
inline std::string nested (const std::string& root, const Payload& payload, int depth)
{
    std::string text = header + ("<" + root + ">") + payload.with (payload.value);
    text.reserve (text.size() + 7 * static_cast<size_t> (depth) + root.size() + 3);
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text + "</" + root + ">";
}

// The plain document, which a reader takes: the control for the others.
inline std::string plain (const std::string& root, const Payload& payload)
{
    return header + ("<" + root + ">") + payload.with (payload.value) + "</" + root + ">";
}

// The crafted texts: nesting far deeper than any file of the product, a file
// over the size limit, the "billion laughs" of nested entities and an entity
// from another file. `depth` is the nesting of the first.
inline std::vector<Case> cases (const std::string& root, const Payload& payload, int depth = 100000, size_t oversizeBytes = (1 << 20) + 1)
{
    std::vector<Case> result;
    result.push_back ({ "nested " + std::to_string (depth) + " deep", nested (root, payload, depth) });

    auto oversized = header + ("<" + root + ">") + payload.with (payload.value) + "<!--";
    oversized.append (oversizeBytes, 'x');
    result.push_back ({ "over the size limit", oversized + "--></" + root + ">" });

    std::string laughs = header + ("<!DOCTYPE " + root + " [\n<!ENTITY v \"" + payload.value + "\">\n<!ENTITY l0 \"ha\">\n");
    for (int level = 1; level <= 9; ++level)
    {
        const auto below = "&l" + std::to_string (level - 1) + ";";
        std::string ten;
        for (int k = 0; k < 10; ++k)
            ten += below;
        laughs += "<!ENTITY l" + std::to_string (level) + " \"" + ten + "\">\n";
    }
    laughs += "]>\n<" + root + " laughs=\"&l9;\">" + payload.with ("&v;") + "</" + root + ">";
    result.push_back ({ "billion laughs", laughs });

    result.push_back ({ "external entity",
                        header + ("<!DOCTYPE " + root + " SYSTEM \"crafted.dtd\">\n<" + root + ">") + payload.with ("&v;") + "</" + root + ">",
                        "crafted.dtd", "<!ENTITY v \"" + payload.value + "\">" });
    return result;
}

// The text in a block laid out as the plug-in saves its state: a magic number,
// the text's length (or another), the text and a zero byte.
inline std::string stateBlock (const std::string& text, uint32_t storedLength)
{
    std::string block = "VC2!";
    for (int i = 0; i < 4; ++i)
        block += static_cast<char> ((storedLength >> (8 * i)) & 0xff);
    return block + text + '\0';
}

inline std::string stateBlock (const std::string& text)
{
    return stateBlock (text, static_cast<uint32_t> (text.size()));
}

// Runs `work` on a new thread whose stack holds `stackBytes`, as a host that
// restores projects on a worker thread does, and waits for it.
inline bool runOnStackOf (size_t stackBytes, std::function<void()> work)
{
    pthread_attr_t attributes;
    pthread_attr_init (&attributes);
    pthread_attr_setstacksize (&attributes, stackBytes);
    pthread_t thread;
    const auto entry = [] (void* w) -> void* {
        (*static_cast<std::function<void()>*> (w))();
        return nullptr;
    };
    const bool started = pthread_create (&thread, &attributes, entry, &work) == 0;
    pthread_attr_destroy (&attributes);
    if (started)
        pthread_join (thread, nullptr);
    return started;
}
} // namespace CraftedXml
