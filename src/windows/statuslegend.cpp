/*
 * Builds a left-aligned row with a 16×16 image and a text label for each state from 0 to states−1,
 * each pair 12 pixels from the next; the labels belong to parent, and the caller places the
 * returned layout.
 */
#include "statuslegend.h"

#include <QHBoxLayout>
#include <QLabel>

namespace divuv {

QHBoxLayout *statusLegend(QWidget *parent, int states, const std::function<QIcon(int state)> &image,
                          const std::function<QString(int state)> &text)
{
    auto *legend = new QHBoxLayout;
    for (int state = 0; state < states; ++state) {
        auto *sample = new QLabel(parent);
        sample->setPixmap(image(state).pixmap(16, 16));
        legend->addWidget(sample);
        legend->addWidget(new QLabel(text(state), parent));
        legend->addSpacing(12);
    }
    legend->addStretch();
    return legend;
}

} // namespace divuv
