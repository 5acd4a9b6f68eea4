#include "ui/CCoolMenu.h"

#include "ui/ResourceModule.h"
#include "ui/SysDraw.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

constexpr const char* kCommandIdProperty = "commandId";
constexpr const char* kLabelProperty = "coolMenuLabel";
// The background of the text area of the items.
const QColor kItemBackground(249, 249, 249);
// The colour that tool-bar strips use for their transparent pixels.
constexpr QRgb kToolBarMask = 0xFFC0C0C0;

QIcon toolBarImageIcon(QImage image)
{
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((row[x] | 0xFF000000) == kToolBarMask)
                row[x] = 0;
    }
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

// The metrics of the size class, labels and swatches, for the menus that
// initMenuPopup prepared; everything else as the application style draws it.
class CCoolMenu::Style : public QProxyStyle {
public:
    explicit Style(const CCoolMenu& owner) : owner_(owner) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_SmallIconSize && qobject_cast<const QMenu*>(widget))
            return owner_.metrics().iconSize;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuItem || !item || !qobject_cast<const QMenu*>(widget))
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        return owner_.measureItem(item->text, item->menuItemType == QStyleOptionMenuItem::DefaultItem,
                                  item->menuItemType == QStyleOptionMenuItem::Separator);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        const auto* menu = qobject_cast<const QMenu*>(widget);
        if (element != CE_MenuItem || !item || !menu || item->menuItemType == QStyleOptionMenuItem::Separator) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const QAction* action = menu->actionAt(item->rect.center());
        QStyleOptionMenuItem o = *item;
        if (action && CCoolMenu::isLabel(action)) {
            painter->fillRect(o.rect, MFCUtil::sysColor(MFCUtil::SysColor::Menu));
            o.state &= ~State_Selected;
            o.icon = QIcon();
            o.menuItemType = QStyleOptionMenuItem::Normal;
            o.palette.setColor(QPalette::Text, MFCUtil::sysColor(MFCUtil::SysColor::MenuText));
            QProxyStyle::drawControl(element, &o, painter, widget);
            return;
        }
        const Metrics& m = owner_.metrics();
        const int c = m.column, s = m.iconSize;
        const bool checked = o.checkType != QStyleOptionMenuItem::NotCheckable && o.checked;
        QRect itemRect = o.rect;
        if (owner_.isTwoColumn()) {
            // A check column of its own before the icon column.
            const QRect checkColumn(o.rect.left(), o.rect.top(), c + 4, o.rect.height());
            painter->fillRect(checkColumn, (o.state & State_Selected) ? o.palette.highlight() : o.palette.window());
            if (checked) {
                const QIcon mark = owner_.checkIcon();
                const QIcon::Mode mode = (o.state & State_Enabled) ? QIcon::Normal : QIcon::Disabled;
                if (!mark.isNull())
                    mark.paint(painter, QRect(o.rect.left() + (c - s) / 2, o.rect.top() + (o.rect.height() - s) / 2, s, s),
                               Qt::AlignCenter, mode);
                else {
                    QStyleOptionMenuItem box = o;
                    box.rect = QRect(o.rect.left(), o.rect.top(), c, o.rect.height());
                    QProxyStyle::drawPrimitive(PE_IndicatorMenuCheckMark, &box, painter, widget);
                }
            }
            itemRect.setLeft(itemRect.left() + c + 4);
            o.rect = itemRect;
            o.checkType = QStyleOptionMenuItem::NotCheckable;
        } else if (checked && o.icon.isNull() && !owner_.checkIcon().isNull()) {
            o.icon = owner_.checkIcon();
            o.checkType = QStyleOptionMenuItem::NotCheckable;
        }
        const std::optional<QColor> swatch = action ? owner_.getCommandColor(CCoolMenu::commandIdOf(action)) : std::nullopt;
        if (swatch)
            o.text.clear();
        QProxyStyle::drawControl(element, &o, painter, widget);
        if (swatch) {
            QRect t(itemRect.left() + m.textMargin + c, itemRect.top(),
                    itemRect.width() - 2 * m.textMargin - 10 - c, itemRect.height());
            t.adjust(0, 2, 10, -2);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->fillRect(t, *swatch);
            painter->setPen(QPen(Qt::black, 1));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(t.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }

private:
    const CCoolMenu& owner_;
};

CCoolMenu::Metrics CCoolMenu::metricsFor(int sizeClass)
{
    switch (sizeClass) {
    case 2: return {2, 40, 5, 45, 10, 24};
    case 3: return {3, 60, 7, 67, 15, 36};
    default: return {1, 20, 3, 23, 5, 0};
    }
}

std::string CCoolMenu::fontFaceName()
{
    const std::string code = util::getLanguageCode();
    if (code == "th")
        return util::getMessage(msg::Tahoma_3721);
    if (code == "en")
        return util::getMessage(msg::MSUIGothic_1837);
    return util::getMessage(msg::Calibri_946);
}

int CCoolMenu::commandIdOf(const QAction* action)
{
    return action ? action->property(kCommandIdProperty).toInt() : 0;
}

void CCoolMenu::setCommandId(QAction* action, int commandId)
{
    action->setProperty(kCommandIdProperty, commandId);
}

bool CCoolMenu::isLabel(const QAction* action)
{
    return action->property(kLabelProperty).toBool();
}

CCoolMenu::CCoolMenu() : metrics_(metricsFor(1)), style_(std::make_unique<Style>(*this)), connections_(std::make_unique<QObject>()) {}

CCoolMenu::~CCoolMenu()
{
    // The menus do not own their style: they must not keep ours.
    for (const auto& menu : menus_)
        if (menu && menu->style() == style_.get())
            menu->setStyle(nullptr);
    releaseAll();
}

QIcon CCoolMenu::queryCommandIcon(int, int) const
{
    return {};
}

const ResourceModule& CCoolMenu::module() const
{
    return module_ ? *module_ : ResourceModule::current();
}

int CCoolMenu::init(int sizeClass, const ResourceModule* module, int checkIconId, bool twoColumns)
{
    module_ = module;
    twoColumns_ = twoColumns;
    metrics_ = metricsFor(sizeClass);
    checkIcon_ = checkIconId ? scaleIcon(this->module().icon(checkIconId)) : QIcon();
    normalFont_.reset();
    boldFont_.reset();
    if (metrics_.fontPoints > 0) {
        QFont f(QString::fromStdString(fontFaceName()), metrics_.fontPoints);
        normalFont_ = f;
        f.setWeight(QFont::Bold);
        boldFont_ = f;
    }
    releaseAll();
    return 1;
}

void CCoolMenu::setAlternateFont(const std::string& face, int pointTenths)
{
    QFont f(QString::fromStdString(face));
    if (metrics_.fontPoints > 0)
        f.setPointSize(metrics_.fontPoints);
    else if (pointTenths > 0)
        f.setPointSizeF(pointTenths / 10.0);
    altFont_ = f;
    f.setWeight(QFont::Bold);
    altBoldFont_ = f;
}

QFont CCoolMenu::itemFont(bool bold) const
{
    const auto& normal = useAlternate_ ? altFont_ : normalFont_;
    const auto& heavy = useAlternate_ ? altBoldFont_ : boldFont_;
    if (!normal) {
        QFont f = QApplication::font("QMenu");
        f.setWeight(bold ? QFont::Bold : QFont::Normal);
        return f;
    }
    return bold && heavy ? *heavy : *normal;
}

QSize CCoolMenu::measureItem(const QString& text, bool bold, bool separator) const
{
    const int c = metrics_.column;
    if (separator)
        return {c, c / 2};
    const QFontMetrics fm(itemFont(bold));
    const int tab = text.indexOf(QLatin1Char('\t'));
    const int textWidth = tab < 0 ? fm.horizontalAdvance(text)
                                  : fm.horizontalAdvance(text.left(tab)) + fm.horizontalAdvance(text.mid(tab + 1)) +
                                        fm.horizontalAdvance(QLatin1Char('W'));
    int width = 2 * metrics_.textMargin + textWidth + c;
    if (twoColumns_)
        width += c + 4;
    return {width, c};
}

int CCoolMenu::loadToolBarIcons(int toolBarId)
{
    const std::optional<ToolBarResource> bar = module().toolBar(toolBarId);
    if (!bar || bar->bitmap.isNull() || bar->imageSize.isEmpty())
        return 0;
    int image = 0;
    for (int id : bar->commands) {
        if (id == 0)
            continue;
        if ((image + 1) * bar->imageSize.width() > bar->bitmap.width())
            break;  // the strip holds no image for the rest
        const QImage part = bar->bitmap.copy(image * bar->imageSize.width(), 0, bar->imageSize.width(),
                                             bar->imageSize.height());
        ++image;
        images_.push_back(part);
        const QIcon own = toolBarImageIcon(part);
        const QIcon menuIcon = queryCommandIcon(id, kMenuIcon);
        normal_[id] = menuIcon.isNull() ? scaleIcon(own) : menuIcon;
        const QIcon unscaled = queryCommandIcon(id, kUnscaledIcon);
        unscaled_[id] = unscaled.isNull() ? own : unscaled;
    }
    return 1;
}

int CCoolMenu::addCommandIcon(int commandId)
{
    const QIcon icon = queryCommandIcon(commandId, kUnscaledIcon);
    if (icon.isNull())
        return 0;
    normal_[commandId] = icon;
    unscaled_[commandId] = icon;
    return 1;
}

int CCoolMenu::setCommandIcons(int commandId, const QIcon& normal, const QIcon& hot, const QIcon& disabled,
                               const QIcon& unscaled)
{
    if (normal.isNull())
        return 0;
    normal_[commandId] = normal;
    hot_[commandId] = hot;
    disabled_[commandId] = disabled;
    unscaled_[commandId] = unscaled;
    return 1;
}

void CCoolMenu::copyCommandIcons(int fromId, int toId)
{
    setCommandIcons(toId, getCommandIcon(fromId), hot_.count(fromId) ? hot_.at(fromId) : QIcon(),
                    disabled_.count(fromId) ? disabled_.at(fromId) : QIcon(), getUnscaledIcon(fromId));
}

void CCoolMenu::setCommandColor(int commandId, const QColor& color)
{
    colors_[commandId] = color;
}

QIcon CCoolMenu::getCommandIcon(int commandId) const
{
    const auto it = normal_.find(commandId);
    return it == normal_.end() ? QIcon() : it->second;
}

QIcon CCoolMenu::getUnscaledIcon(int commandId) const
{
    const auto it = unscaled_.find(commandId);
    return it == unscaled_.end() ? QIcon() : it->second;
}

std::optional<QColor> CCoolMenu::getCommandColor(int commandId) const
{
    const auto it = colors_.find(commandId);
    if (it == colors_.end())
        return std::nullopt;
    return it->second;
}

QIcon CCoolMenu::scaleIcon(const QIcon& icon) const
{
    if (icon.isNull() || metrics_.sizeClass == 1)
        return icon;
    const int s = metrics_.iconSize;
    const QPixmap source = icon.pixmap(icon.actualSize(QSize(s, s)));
    return QIcon(source.scaled(s, s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void CCoolMenu::releaseAll()
{
    images_.clear();
    normal_.clear();
    hot_.clear();
    disabled_.clear();
    unscaled_.clear();
    colors_.clear();
}

QIcon CCoolMenu::actionIcon(int commandId) const
{
    const QIcon normal = getCommandIcon(commandId);
    if (normal.isNull())
        return {};
    const QSize size(metrics_.iconSize, metrics_.iconSize);
    auto pick = [&](const std::map<int, QIcon>& map) {
        const auto it = map.find(commandId);
        return it == map.end() || it->second.isNull() ? QIcon() : it->second;
    };
    const QIcon hot = pick(hot_).isNull() ? normal : pick(hot_);
    const QIcon disabled = pick(disabled_);
    QIcon out;
    out.addPixmap(normal.pixmap(size), QIcon::Normal, QIcon::Off);
    for (QIcon::Mode mode : {QIcon::Active, QIcon::Selected})
        out.addPixmap(hot.pixmap(size), mode, QIcon::Off);
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected})
        out.addPixmap(hot.pixmap(size), mode, QIcon::On);
    // Without a disabled icon Qt draws the normal one in the disabled style.
    if (!disabled.isNull()) {
        out.addPixmap(disabled.pixmap(size), QIcon::Disabled, QIcon::Off);
        out.addPixmap(disabled.pixmap(size), QIcon::Disabled, QIcon::On);
    }
    return out;
}

void CCoolMenu::initMenuPopup(QMenu* menu)
{
    if (!menu)
        return;
    if (menu->style() != style_.get()) {
        menu->setStyle(style_.get());
        menus_.emplace_back(menu);
    }
    menu->setFont(itemFont(false));
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        QString text = action->text();
        if (text.startsWith(QLatin1String("%s"))) {
            action->setText(text.mid(2));
            action->setProperty(kLabelProperty, true);
        }
        if (isLabel(action))
            continue;
        const QIcon icon = actionIcon(commandIdOf(action));
        if (!icon.isNull())
            action->setIcon(icon);
    }
}

void CCoolMenu::install(QMenu* menu)
{
    if (!menu)
        return;
    QObject::connect(menu, &QMenu::aboutToShow, connections_.get(), [this, menu] { initMenuPopup(menu); });
    for (QAction* action : menu->actions())
        if (QMenu* sub = action->menu())
            install(sub);
}
