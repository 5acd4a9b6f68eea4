#include "image/draw/PositionerFigure.h"

void PositionerFigure::draw(QPainter*, int, int) {}
