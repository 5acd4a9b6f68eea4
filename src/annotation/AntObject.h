#pragma once

// One annotation or measurement object as the image records hold it: its
// type name, author and the ini keys it was stored with, kept as they were
// read so that a store writes them back unchanged. The shapes themselves
// (geometry, drawing, editing) derive from this base as they are built.

#include <map>
#include <memory>
#include <string>

class IniFile;
class ImageInfo;
class MeasureResult;
struct AntDrawContext;

class AntObject {
public:
    AntObject() = default;
    explicit AntObject(std::string typeName) : typeName_(std::move(typeName)) {}
    virtual ~AntObject() = default;
    AntObject(const AntObject&) = default;
    AntObject& operator=(const AntObject&) = delete;

    virtual std::unique_ptr<AntObject> clone() const { return std::make_unique<AntObject>(*this); }

    const std::string& getTypeName() const { return typeName_; }
    // The object's id in its container (0 until it is added).
    int getId() const { return id_; }
    void setId(int id) { id_ = id; }
    // Shutter objects live in the shutter container of an image record.
    bool isShutter() const;
    const std::string& getAuthor() const { return author_; }
    void setAuthor(std::string author) { author_ = std::move(author); }
    bool isLoaded() const { return loaded_; }
    // The image record an object that measures in it (a spherical VOI) is
    // bound to; null when none.
    const ImageInfo* getImage() const { return image_; }
    void attachImage(const ImageInfo* image) { image_ = image; }

    // Every key of the section ("TYPE" gives the type name, "USERID" the
    // author); marks the object as loaded. False when the section is missing.
    virtual bool load(const IniFile& ini, const std::string& section);
    // Writes "TYPE", "USERID" (when the object has an author) and the kept
    // keys into the section.
    virtual bool save(IniFile& ini, const std::string& section) const;

    // The shape's measurement, made on first use; with atOnce the one held
    // is given without measuring again. The base shape measures nothing:
    // null. Owned by the shape.
    virtual MeasureResult* createMeasure(const ImageInfo* image, bool atOnce)
    {
        (void)image, (void)atOnce;
        return nullptr;
    }

    // Draws the object over its image; the base object has no shape and
    // draws nothing.
    virtual void draw(const AntDrawContext& context) const { (void)context; }

    // What the annotation points share: the size of the domain around a
    // point in which a click takes it (pixels).
    static void setPointDomain(int pixels);
    static int getPointDomain();

    const std::map<std::string, std::string>& keys() const { return keys_; }
    void setKey(const std::string& key, std::string value) { keys_[key] = std::move(value); }

    // Selection and nudging, until the shapes bring their own editing: the
    // selected mark and the offset the object was moved by, in image units.
    bool isSelected() const { return selected_; }
    void setSelected(bool on) { selected_ = on; }
    virtual void moveBy(double dx, double dy) { movedX_ += dx, movedY_ += dy; }
    double getMovedX() const { return movedX_; }
    double getMovedY() const { return movedY_; }

    // The measurement text drawn beside the object; cleared so that it is
    // computed again when the image changed.
    const std::string& getResultText() const { return resultText_; }
    void setResultText(std::string text) { resultText_ = std::move(text); }
    void clearResultText() { resultText_.clear(); }

private:
    bool selected_ = false;
    double movedX_ = 0;
    double movedY_ = 0;
    std::string resultText_;
    std::string typeName_;
    std::string author_;
    std::map<std::string, std::string> keys_;
    bool loaded_ = false;
    const ImageInfo* image_ = nullptr;
    int id_ = 0;
};

// The centre line of an annotation container (its own section).
class AntCenterLine : public AntObject {
public:
    AntCenterLine() : AntObject("centerline") {}
    std::unique_ptr<AntObject> clone() const override { return std::make_unique<AntCenterLine>(*this); }
};
