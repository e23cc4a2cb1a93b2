#pragma once

#include <QAbstractButton>
#include <QPixmap>

// The small button a window puts into its title area (the tutorial video button): a button
// face with one image, taking no focus so pressing it never moves the user's place.
class CaptionButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CaptionButton(QWidget *parent = nullptr);
    void setImage(const QPixmap &image);
    const QPixmap &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_image;
};
