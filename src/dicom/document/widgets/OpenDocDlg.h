#pragma once

// The dialogs that offer a study's document objects for the user to
// choose one: structured reports and other documents, key object
// selections, presentations, encapsulated PDF and waveforms. So far the
// least of them: each holds the image records of the objects it offers
// (not owned; the patient tree owns them) and the choice made, and is run
// by the main frame's handler of its message.

#include <QDialog>

#include <string>
#include <vector>

class ImageInfo;
class ImageInfoList;

class OpenDocDlg : public QDialog {
public:
    explicit OpenDocDlg(QWidget* parent = nullptr);
    ~OpenDocDlg() override;

    // Replaces the offered objects.
    void setImages(const ImageInfoList& images);
    const std::vector<ImageInfo*>& images() const { return images_; }
    // Drops the offered objects and the choice.
    void releaseImages();
    ImageInfo* getChosen() const { return chosen_; }
    void setChosen(ImageInfo* image) { chosen_ = image; }

private:
    std::vector<ImageInfo*> images_;
    ImageInfo* chosen_ = nullptr;
};

// One dialog per kind of object; they differ only in what they offer.
class OpenSRDlg : public OpenDocDlg {
public:
    using OpenDocDlg::OpenDocDlg;
};
class OpenKINDlg : public OpenDocDlg {
public:
    using OpenDocDlg::OpenDocDlg;
};
class OpenCPIDlg : public OpenDocDlg {
public:
    using OpenDocDlg::OpenDocDlg;
};
class OpenPDFDlg : public OpenDocDlg {
public:
    using OpenDocDlg::OpenDocDlg;
    // The document path the chosen object's file holds.
    std::string documentPath;
};
class OpenECGDlg : public OpenDocDlg {
public:
    using OpenDocDlg::OpenDocDlg;
};
