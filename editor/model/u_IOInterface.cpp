/*
 * Painting draws nothing by default; the QPainter overload forwards through a surface.
 */
#include "u_IOInterface.h"

#include <QPainter>

void TIOInterface::Paint(DrawSurface&, const QRect&) {}

void TIOInterface::Paint(QPainter& canvas, const QRect& rect)
{
    QPainterSurface surface(canvas);
    Paint(static_cast<DrawSurface&>(surface), rect);
}
