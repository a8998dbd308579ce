#include "waitwindows.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace divuv {

QPixmap waitPicture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const qreal m = s * 0.18;
    // Frame of the hourglass.
    p.setPen(QPen(QColor(90, 60, 30), s * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(m, s * 0.08), QPointF(s - m, s * 0.08));
    p.drawLine(QPointF(m, s * 0.92), QPointF(s - m, s * 0.92));
    // Glass.
    QPainterPath glass;
    glass.moveTo(m + s * 0.06, s * 0.12);
    glass.lineTo(s - m - s * 0.06, s * 0.12);
    glass.lineTo(s * 0.54, s * 0.5);
    glass.lineTo(s - m - s * 0.06, s * 0.88);
    glass.lineTo(m + s * 0.06, s * 0.88);
    glass.lineTo(s * 0.46, s * 0.5);
    glass.closeSubpath();
    p.setPen(QPen(QColor(60, 60, 60), s * 0.03));
    p.setBrush(QColor(220, 235, 250));
    p.drawPath(glass);
    // Sand: what is left above, the heap below and the falling thread.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 180, 80));
    QPainterPath top;
    top.moveTo(s * 0.32, s * 0.28);
    top.lineTo(s * 0.68, s * 0.28);
    top.lineTo(s * 0.52, s * 0.47);
    top.lineTo(s * 0.48, s * 0.47);
    top.closeSubpath();
    p.drawPath(top);
    QPainterPath heap;
    heap.moveTo(s * 0.28, s * 0.86);
    heap.quadTo(s * 0.5, s * 0.62, s * 0.72, s * 0.86);
    heap.closeSubpath();
    p.drawPath(heap);
    p.drawRect(QRectF(s * 0.49, s * 0.5, s * 0.02, s * 0.3));
    return pm;
}

void centreOnScreen(QWidget *window)
{
    if (!window)
        return;
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect r = window->frameGeometry();
    r.moveCenter(screen->geometry().center());
    window->move(r.topLeft());
}

// ---------------------------------------------------------------------------

BarGauge::BarGauge(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BarGauge::setMaxValue(int value)
{
    m_max = value;
    update();
}

void BarGauge::setProgress(int value)
{
    m_progress = value;
    update();
}

int BarGauge::filledBoxes() const
{
    if (m_max <= 0 || m_progress <= 0)
        return 0;
    if (m_progress >= m_max)
        return BoxCount;
    return int(qint64(m_progress) * BoxCount / m_max);
}

QSize BarGauge::sizeHint() const
{
    return QSize(BoxCount * 10 + 2, 10);
}

void BarGauge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const int filled = filledBoxes();
    const qreal w = qreal(width() - 2) / BoxCount;
    // 65408: red 128, green 255, blue 0.
    const QColor green(128, 255, 0);
    for (int i = 0; i < filled; ++i)
        p.fillRect(QRectF(1 + i * w + 1, 1, w - 2, height() - 2), green);
}

// ---------------------------------------------------------------------------

namespace {

QLabel *pictureLabel(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QStringLiteral("Image1"));
    l->setPixmap(waitPicture());
    return l;
}

QLabel *captionLabel(QWidget *parent)
{
    auto *l = new QLabel(QStringLiteral("Aguarde..."), parent);
    l->setObjectName(QStringLiteral("lblCaption"));
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The picture beside the caption, the progress bar below them.
void layOut(QWidget *window, QLabel *picture, QLabel *caption, QWidget *progress)
{
    auto *row = new QHBoxLayout;
    row->addWidget(picture);
    row->addWidget(caption, 1);
    auto *col = new QVBoxLayout(window);
    col->setContentsMargins(16, 12, 16, 12);
    col->addLayout(row);
    col->addWidget(progress);
    window->resize(280, 90);
}

} // namespace

TFrmAguarde::TFrmAguarde(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmAguarde"));
    setAutoFillBackground(true);
    Image1 = pictureLabel(this);
    lblCaption = captionLabel(this);
    PROGRESS = new QProgressBar(this);
    PROGRESS->setObjectName(QStringLiteral("PROGRESS"));
    PROGRESS->setRange(0, 100);
    PROGRESS->setValue(0);
    PROGRESS->setTextVisible(true);
    PROGRESS->setFormat(QStringLiteral("%p%"));
    layOut(this, Image1, lblCaption, PROGRESS);
}

void TFrmAguarde::StepIt()
{
    int v = PROGRESS->value() + 10;
    if (v > PROGRESS->maximum())
        v = PROGRESS->minimum(); // the bar wraps round, as a stepping bar does
    PROGRESS->setValue(v);
}

void TFrmAguarde::showEvent(QShowEvent *event)
{
    PROGRESS->setVisible(PROGRESS->property("tag").toInt() != 0);
    adjustSize();
    centreOnScreen(this);
    QWidget::showEvent(event);
}

TfrmAguardeVista::TfrmAguardeVista(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmAguardeVista"));
    setAutoFillBackground(true);
    setWindowOpacity(220.0 / 255.0);
    Image1 = pictureLabel(this);
    lblCaption = captionLabel(this);
    PROGRESS = new BarGauge(this);
    PROGRESS->setObjectName(QStringLiteral("PROGRESS"));
    PROGRESS->setFixedHeight(10);
    layOut(this, Image1, lblCaption, PROGRESS);
}

void TfrmAguardeVista::showEvent(QShowEvent *event)
{
    lblCaption->setText(QStringLiteral("Aguarde..."));
    PROGRESS->setVisible(PROGRESS->MaxValue() != 1);
    adjustSize();
    centreOnScreen(this);
    QWidget::showEvent(event);
}

} // namespace divuv
