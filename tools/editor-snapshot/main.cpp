// editor-snapshot: draws the plug-in's editor offscreen, at its defaults, at
// 100 % and 200 %, into editor-100.png and editor-200.png in a folder.
// usage: editor-snapshot OUTPUT_FOLDER
#include "core/LXStripProcessor.h"
#include "editor/LXEditor.h"

#include <iostream>

namespace
{
// FileOutputStream appends to a file that already exists, so the old snapshot is deleted first;
// without that the new PNG bytes would follow the old image's.
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: editor-snapshot OUTPUT_FOLDER" << std::endl;
        // A wrong argument count exits with 2, while a folder or write failure exits with 1.
        return 2;
    }
    // Declared before the processor and editor, so it is destroyed after them and JUCE stays
    // initialised for their whole lifetime.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.createDirectory())
    {
        std::cerr << "editor-snapshot: cannot create the folder " << folder.getFullPathName() << std::endl;
        return 1;
    }

    LXStripProcessor processor;
    // The editor is declared after the processor, so it is destroyed first.
    std::unique_ptr<LXEditor> editor (dynamic_cast<LXEditor*> (processor.createEditor()));
    for (const auto& [scale, name] : { std::pair { 1.0f, "editor-100.png" }, std::pair { 2.0f, "editor-200.png" } })
    {
        editor->applyScale (scale);
        const auto file = folder.getChildFile (name);
        // The bounds are read after applyScale, so each image takes whatever size the editor has
        // at that scale, and the snapshot itself adds no further scaling.
        if (! writePng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), file))
        {
            std::cerr << "editor-snapshot: cannot write " << file.getFullPathName() << std::endl;
            return 1;
        }
        std::cout << "wrote " << file.getFullPathName() << std::endl;
    }
    return 0;
}
