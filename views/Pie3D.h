#pragma once

// A small three-dimensional pie chart with one series: a title at the top, a tilted pie with
// its side wall, a label ("mark") beside every slice and a legend on the right. It paints no
// background of its own, so the colour of the window it sits in shows through.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

class Pie3D : public QWidget {
    Q_OBJECT
public:
    struct Slice {
        double value;
        QString label;
        QColor color;
    };

    explicit Pie3D(QWidget* parent = nullptr);

    // Series operations.
    void clear();
    int add(double value, const QString& label, const QColor& color);
    int count() const;
    const Slice& slice(int i) const;
    // Indices of the slices sorted by ascending value; equal values keep the order added.
    std::vector<int> drawOrder() const;

    void setTitle(const QString& text);
    QString title() const;
    void setTitleFont(const QFont& font);
    void setTitleColor(const QColor& color);

    // 3D view.
    void setElevation(int degrees);
    void setRotation(int degrees);
    void setZoomPercent(int percent);
    void setOffsets(int horiz, int vert);
    void setMarkArrowLength(int px);
    void setCircled(bool circled);

    // The ellipse of the pie's top face for the widget's current size.
    QRectF pieRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layout;
    Layout computeLayout() const;

    std::vector<Slice> slices_;
    QString title_;
    QFont titleFont_;
    QColor titleColor_{Qt::blue};
    int elevation_ = 315;
    int rotation_ = 360;
    int zoom_ = 127;
    int horizOffset_ = 54;
    int vertOffset_ = 11;
    int arrowLength_ = 8;
    bool circled_ = true;
};
