#include "dicom/widgets/TagListCtrl.h"

#include "dicom/TagRowBuilder.h"
#include "settings/IniFile.h"
#include "ui/WindowUtil.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <QHeaderView>

#include <algorithm>

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

TagListCtrl::TagListCtrl(QWidget* parent) : QTreeWidget(parent) {}

void TagListCtrl::setupColumns()
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setHeaderLabels({q(util::getMessage(msg::Tag_2713)), "VR", "VM", q(util::getMessage(msg::Meaning_2714)), q(util::getMessage(msg::Value_2715))});
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setStretchLastSection(false);
    setColumnWidth(kColumnMeaning, 100);
    setColumnWidth(kColumnValue, 200);
}

void TagListCtrl::loadColumnWidths(const IniFile& ini, const std::string& section)
{
    setColumnWidth(kColumnMeaning, ini.getInt(section, "WIDTH:MEAN", 100, 0, 10000));
    setColumnWidth(kColumnValue, ini.getInt(section, "WIDTH:VALUE", 200, 0, 10000));
}

void TagListCtrl::saveColumnWidths(IniFile& ini, const std::string& section) const
{
    ini.setInt(section, "WIDTH:MEAN", columnWidth(kColumnMeaning));
    ini.setInt(section, "WIDTH:VALUE", columnWidth(kColumnValue));
}

void TagListCtrl::setDataSet(SFDicomFile* shown)
{
    const SFDicomFile::Ptr keep(shown);  // the list may hold the only count
    if (shown)
        setDataSet(shown->getMetaGroup(), shown, shown->getDictionary(), shown->getCharsetConverter());
    else
        setDataSet(nullptr, nullptr, nullptr, nullptr);
    file = keep;
}

void TagListCtrl::setDataSet(const SFElementGroup* meta, const SFElementSet* set, const CTagDic* dic,
                             MultibyteCtrl* charset)
{
    file.reset();
    metaGroup = meta;
    dataSet = set;
    dictionary = dic;
    converter = charset;
    fill();
}

void TagListCtrl::setFilter(const std::string& text)
{
    if (text == filter)
        return;
    filter = text;
    setUpdatesEnabled(false);
    fill();
    setUpdatesEnabled(true);
}

void TagListCtrl::fill()
{
    clear();
    if (dataSet) {
        QList<QTreeWidgetItem*> items;
        for (const TagRow& row : TagRowBuilder(dictionary, converter, filter).build(metaGroup, *dataSet)) {
            auto* item = new QTreeWidgetItem({q(row.tag), q(row.vr), q(row.index), q(row.meaning), q(row.value)});
            item->setData(kColumnTag, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(row.element)));
            items.append(item);
        }
        addTopLevelItems(items);
    }
    for (int c = kColumnTag; c <= kColumnIndex; ++c)
        resizeColumnToContents(c);
}

bool TagListCtrl::copyToClipboard(int column) const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return false;
    return MFCUtil::copyTextToClipboard(selected.front()->text(column).toStdString());
}

int TagListCtrl::getTopIndex() const
{
    if (topLevelItemCount() == 0)
        return -1;
    QTreeWidgetItem* top = itemAt(0, 0);
    return top ? indexOfTopLevelItem(top) : 0;
}

int TagListCtrl::getCountPerPage() const
{
    const QTreeWidgetItem* first = topLevelItem(0);
    const int rowHeight = first ? visualItemRect(first).height() : 0;
    return rowHeight > 0 ? std::max(1, viewport()->height() / rowHeight) : 1;
}

void TagListCtrl::ensureVisible(int row)
{
    if (QTreeWidgetItem* item = topLevelItem(row))
        scrollToItem(item);
}
