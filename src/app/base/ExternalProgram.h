#pragma once

// One outside program that the site declares in the start-up ini file, in
// its section "ANYPROGRAM:<name>": the command (an executable, a document or
// a web address), the parameter template, the icon source and the start
// switches. The name is the program's label in menus and tool bars.

#include <QIcon>
#include <QImage>

#include <string>

class IniFile;

class ExternalProgram {
public:
    // The icon widths of the system: a requested size below kLargeIconSize
    // reads the icon at kSmallIconSize, any other at kLargeIconSize.
    static constexpr int kLargeIconSize = 32;
    static constexpr int kSmallIconSize = 16;

    ExternalProgram() = default;
    virtual ~ExternalProgram() = default;
    ExternalProgram(const ExternalProgram&) = delete;
    ExternalProgram& operator=(const ExternalProgram&) = delete;

    // Fills the record from [ANYPROGRAM:<name>]: EXE (with "<DOMAIN>" and
    // "<ROOT>" replaced), PARAM, ICON, HDIECALL and WAITEXIT. Missing keys
    // give empty texts and false switches. The icon is left as it is.
    void load(const IniFile& ini, const std::string& name);

    // The program's icon on a transparent square of size pixels, the picture
    // unscaled and centred (cut at the edges of a smaller square); null when
    // there is none: no icon file, a web address without ICON, a file that is
    // missing or not an image, no image at the index, size 0 or less. ICON is
    // "file" or "file,index" (the index picks one image of a multi-image
    // file); without ICON the command file is tried.
    QImage loadIconImage(int size) const;
    // The same as an icon; null without a GUI application.
    QIcon loadIcon(int size) const;

    // The text that "<DOMAIN>" stands for: [SERVER] OPTION up to its last "/"
    // (excluded), empty without one.
    static std::string domainOf(const std::string& serverOption);
    // The icon source split into the file and the image index ("file,2");
    // without a comma the whole text and 0. The index reads like atoi: blanks,
    // an optional sign and the leading digits (0 without digits).
    static void splitIconSource(const std::string& source, std::string& file, int& index);

    const std::string& name() const { return name_; }
    const std::string& command() const { return command_; }
    const std::string& parameters() const { return parameters_; }
    const std::string& iconSource() const { return iconSource_; }
    // HDIECALL: start the program without showing its window.
    bool isHidden() const { return hidden_; }
    // WAITEXIT: block until the program ends.
    bool waitsForExit() const { return waitForExit_; }

    // The icon cached at the list's icon size (null when none was loaded).
    const QIcon& icon() const { return icon_; }
    void setIcon(const QIcon& icon) { icon_ = icon; }

private:
    std::string name_;
    std::string command_;
    std::string parameters_;
    std::string iconSource_;
    bool hidden_ = false;
    bool waitForExit_ = false;
    QIcon icon_;
};
