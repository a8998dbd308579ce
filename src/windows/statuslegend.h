#pragma once
// The legend under a run's status list: for each state, in order, the image
// its lines show (a colour sample) and its text.

#include <QIcon>
#include <QString>

#include <functional>

class QHBoxLayout;
class QWidget;

namespace divuv {

QHBoxLayout *statusLegend(QWidget *parent, int states, const std::function<QIcon(int state)> &image,
                          const std::function<QString(int state)> &text);

} // namespace divuv
