#pragma once
// The two borderless wait windows shown during long work. The caller creates
// one, shows it (not modally), repaints it, does its work and frees it.

#include <QWidget>

class QLabel;
class QProgressBar;

namespace divuv {

// A thin gauge of 20 boxes filled in proportion to Progress / MaxValue.
class BarGauge : public QWidget {
    Q_OBJECT
public:
    explicit BarGauge(QWidget *parent = nullptr);

    int MaxValue() const { return m_max; }
    void setMaxValue(int value);
    int Progress() const { return m_progress; }
    void setProgress(int value);
    void AddProgress(int value) { setProgress(m_progress + value); }
    // Boxes filled at the current progress (0 to 20).
    int filledBoxes() const;

    static constexpr int BoxCount = 20;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_max = 1;
    int m_progress = 0;
};

// Picture, "Aguarde..." and a percentage bar (maximum 100, step 10). The bar
// shows only when its "tag" property is not zero.
class TFrmAguarde : public QWidget {
    Q_OBJECT
public:
    explicit TFrmAguarde(QWidget *parent = nullptr);

    QLabel *Image1;
    QLabel *lblCaption;
    QProgressBar *PROGRESS;

    // Advances the bar by its step (10).
    void StepIt();

protected:
    void showEvent(QShowEvent *event) override;
};

// Picture, "Aguarde..." and a gauge of 20 green boxes on black; opacity
// 220/255. The caller sets PROGRESS's MaxValue to the rows to process and adds
// 1 to its Progress per row; the gauge shows only when MaxValue is not 1.
class TfrmAguardeVista : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAguardeVista(QWidget *parent = nullptr);

    QLabel *Image1;
    QLabel *lblCaption;
    BarGauge *PROGRESS;

protected:
    void showEvent(QShowEvent *event) override;
};

// The picture of the wait windows (an hourglass).
QPixmap waitPicture(int size = 48);
// Moves window to the centre of the screen it is on (the primary one).
void centreOnScreen(QWidget *window);

} // namespace divuv
