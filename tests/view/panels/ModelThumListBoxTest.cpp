// The stack thumbnail list on the offscreen platform: its items follow the
// caller's vector, and a missing stack draws an empty item.
#include "view/panels/ModelThumListBox.h"

#include "model/document/ImageModel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <vector>

namespace {

TEST(ModelThumListBoxTest, ItemsFollowTheVector)
{
    QWidget owner;
    owner.resize(200, 400);
    ModelThumListBox none(&owner, nullptr);
    EXPECT_EQ(none.getItemCount(), 0);
    std::vector<ImageModel*> models;
    ModelThumListBox list(&owner, &models);
    ASSERT_TRUE(list.create(QRect(10, 20, 120, 300), 7));
    EXPECT_EQ(list.geometry(), QRect(10, 20, 120, 300));
    EXPECT_EQ(list.parentWidget(), &owner);
    EXPECT_EQ(list.getItemCount(), 0);
    ImageModel empty;
    models = {nullptr, &empty};
    EXPECT_EQ(list.getItemCount(), 2);
}

TEST(ModelThumListBoxTest, AMissingStackDrawsAnEmptyItem)
{
    QWidget owner;
    owner.resize(200, 400);
    ImageModel empty;
    std::vector<ImageModel*> models{nullptr, &empty};
    ModelThumListBox list(&owner, &models);
    ASSERT_TRUE(list.create(QRect(0, 0, 120, 300), 7));
    owner.show();
    list.redraw();
    QCoreApplication::processEvents();
    const QImage shot = list.grab().toImage();
    for (int index : {0, 1}) {
        const QRect cell = list.getItemRect(index);
        ASSERT_FALSE(cell.isEmpty());
        // The middle of the cell (the bar of the scroll direction covers its
        // right edge).
        const QRect inside(cell.center() - QPoint(20, 20), QSize(40, 40));
        ASSERT_TRUE(shot.rect().contains(inside)) << index << " cell " << cell.x() << "," << cell.y() << " " << cell.width() << "x" << cell.height() << " shot " << shot.width() << "x" << shot.height();
        for (int y = inside.top(); y <= inside.bottom(); y += 7)
            for (int x = inside.left(); x <= inside.right(); x += 7)
                ASSERT_EQ(shot.pixelColor(x, y), QColor(0, 0, 0)) << index << " " << x << "," << y;
    }
}

} // namespace
