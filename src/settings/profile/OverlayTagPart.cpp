#include "settings/profile/OverlayTagPart.h"

#include "dicom/CTagDic.h"
#include "image/draw/GdiPainter.h"
#include "settings/profile/OverlayItemDef.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// Four characters as hexadecimal, up to the first that is not a digit (0 when none is).
std::uint16_t hexField(std::string_view text)
{
    text = text.substr(0, 4);
    unsigned value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return static_cast<std::uint16_t>(value);
}

std::string hexPair(const char* format, std::uint16_t group, std::uint16_t element)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, unsigned{group}, unsigned{element});
    return buffer;
}

} // namespace

OverlayTagPart::OverlayTagPart(const std::string& line)
{
    // Item by item, without recursion: a line may hold any number of commas.
    std::string_view rest(line);
    OverlayTagPart* part = this;
    for (;;) {
        const std::size_t comma = rest.find(',');
        part->parseItem(std::string(rest.substr(0, comma)));
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
        part->next.reset(new OverlayTagPart());
        part = part->next.get();
    }
}

OverlayTagPart::OverlayTagPart(int kind_, std::uint16_t group_, std::uint16_t element_, const CTagDic* dic,
                               std::unique_ptr<OverlayTagPart> next_, std::string format_, std::string argument_,
                               std::string rawText_)
    : next(std::move(next_)), kind(kind_), group(group_), element(element_), format(std::move(format_)),
      argument(std::move(argument_)), rawText(std::move(rawText_))
{
    resolveTag(dic);
}

OverlayTagPart::~OverlayTagPart()
{
    // Unlinks the chain part by part so that a long line never recurses deeply.
    std::unique_ptr<OverlayTagPart> rest = std::move(next);
    while (rest)
        rest = std::move(rest->next);
}

void OverlayTagPart::parseItem(const std::string& text)
{
    kind = kEmpty;
    group = 0;
    element = 0;
    rawText.clear();
    if (text.size() == 9 && text.front() == '*') {
        kind = kTag;
        group = hexField(std::string_view(text).substr(1));
        element = hexField(std::string_view(text).substr(5));
    } else if (const std::size_t last = text.rfind('>'); last != std::string::npos) {
        kind = kTag;
        const std::string_view after = std::string_view(text).substr(last + 1);
        group = hexField(after);
        element = hexField(after.substr(std::min<std::size_t>(after.size(), 4)));
        rawText = text;
    }
    if (const int item = findOverlayItem(text); item >= 0) {
        kind = item;
        group = 0;
        element = 0;
        rawText.clear();
    }
}

std::string OverlayTagPart::formatValue(bool withRest) const
{
    std::string text;
    for (const OverlayTagPart* part = this; part; part = withRest ? part->next.get() : nullptr) {
        if (part != this)
            text += ',';
        if (part->kind == kTag)
            text += part->rawText.empty() ? hexPair("*%04X%04X", part->group, part->element) : part->rawText;
        else if (part->kind >= 0 && part->kind < kOverlayItemCount)
            text += getOverlayItem(part->kind)->name;
    }
    return text;
}

std::string OverlayTagPart::getText() const
{
    if (kind == kTag)
        return displayName.empty() ? hexPair("%04X,%04X", group, element) : displayName;
    if (kind >= 0 && kind < kOverlayItemCount)
        return getOverlayItem(kind)->title;
    return {};
}

void OverlayTagPart::resolveTag(const CTagDic* dic)
{
    for (OverlayTagPart* part = this; part; part = part->next.get())
        part->resolveOne(dic);
}

void OverlayTagPart::resolveOne(const CTagDic* dic)
{
    if (!displayName.empty() || group == 0 || element == 0 || !dic)
        return;
    const CTagDicItem* entry = dic->findTag(group, element);
    if (entry)
        valueRepresentation = entry->vr;
    if (rawText.empty()) {
        if (entry)
            displayName = entry->name;
        return;
    }
    std::string name(static_cast<std::size_t>(std::count(rawText.begin(), rawText.end(), '>')), '>');
    const std::size_t lastArrow = rawText.rfind('>');
    const std::size_t label = rawText.find(":L");
    if (label != std::string::npos && lastArrow != std::string::npos && label > lastArrow + 8 &&
        label + 2 < rawText.size())
        name += rawText.substr(label + 2);
    else if (entry)
        name += entry->name;
    else
        name += hexPair("%04x,%04x", group, element);
    displayName = std::move(name);
}

void OverlayTagPart::assign(int kind_, std::uint16_t group_, std::uint16_t element_, const CTagDic* dic,
                            std::string format_, std::string argument_, std::string rawText_)
{
    kind = kind_;
    group = group_;
    element = element_;
    format = std::move(format_);
    argument = std::move(argument_);
    rawText = std::move(rawText_);
    displayName.clear();
    valueRepresentation = 0;
    resolveTag(dic);
}

void OverlayTagPart::copyContentsTo(OverlayTagPart& copy) const
{
    copy.kind = kind;
    copy.group = group;
    copy.element = element;
    copy.rawText = rawText;
    if (kind == kTag) {
        copy.displayName = displayName;
        copy.valueRepresentation = valueRepresentation;
        copy.format = format;
        copy.argument = argument;
    }
}

std::unique_ptr<OverlayTagPart> OverlayTagPart::clone(bool keepEmpty, bool single) const
{
    std::vector<const OverlayTagPart*> parts;
    for (const OverlayTagPart* part = this; part; part = single ? nullptr : part->next.get())
        parts.push_back(part);
    // Only the last part can be left out: the empty one, unless it is this
    // part and keepEmpty is set.
    const OverlayTagPart* last = parts.back();
    if (last->kind == kEmpty && !(last == this && keepEmpty))
        parts.pop_back();
    std::unique_ptr<OverlayTagPart> head;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        std::unique_ptr<OverlayTagPart> copy(new OverlayTagPart());
        (*it)->copyContentsTo(*copy);
        copy->next = std::move(head);
        head = std::move(copy);
    }
    return head;
}

std::unique_ptr<OverlayTagPart> OverlayTagPart::setNext(std::unique_ptr<OverlayTagPart> next_)
{
    std::swap(next, next_);
    return next_;
}

void OverlayTagPart::swapContents(OverlayTagPart& other)
{
    std::swap(kind, other.kind);
    std::swap(group, other.group);
    std::swap(element, other.element);
    std::swap(displayName, other.displayName);
    std::swap(valueRepresentation, other.valueRepresentation);
    std::swap(format, other.format);
    std::swap(argument, other.argument);
    std::swap(rawText, other.rawText);
}

RECT OverlayTagPart::measure(const QFont& font) const
{
    const QFontMetrics metrics(font);
    const QString text = QString::fromStdString(getText());
    const int width = metrics.horizontalAdvance(text);
    return RECT{0, 0, width + 8, metrics.height() + 8};
}

void OverlayTagPart::draw(QPainter& painter, const QFont& font, const RECT& box) const
{
    painter.save();
    const QRect rect(box.left, box.top, box.right - box.left, box.bottom - box.top);
    painter.fillRect(rect, kind == kTag ? QColor(230, 230, 255) : QColor(Qt::white));
    {
        using namespace DrawUtil::detail;
        GdiPainter gdi(painter, GdiPainter::Gdi);
        const std::vector<QPoint> frame{{box.left, box.top}, {box.right - 1, box.top},
                                        {box.right - 1, box.bottom - 1}, {box.left, box.bottom - 1}};
        gdi.gdiStroke(polylinePath(frame, true), DrawUtil::kPenSolid, 1, makeColorRef(0, 0, 0));
    }
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QString text =
        QFontMetrics(font).elidedText(QString::fromStdString(getText()), Qt::ElideRight, rect.width());
    painter.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
}
