#pragma once

// The window that shows a waveform object (ECG). So far the least of it:
// a top-level tool window of the main frame that names the object's file;
// the frame keeps at most one and destroys it before opening another.

#include <QWidget>

#include <string>

class ImageInfo;

class CWaveForm : public QWidget {
public:
    // The file the object was read from and its image record (not owned).
    CWaveForm(QWidget* frame, const std::string& file, ImageInfo* image);
    ~CWaveForm() override;

    const std::string& getFile() const { return file_; }
    ImageInfo* getImage() const { return image_; }

private:
    std::string file_;
    ImageInfo* image_;
};
