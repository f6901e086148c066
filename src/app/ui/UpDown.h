#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// Up/down arrows bound to an edit box: they step the number in the box within their range, while
// typing in the box stays free.
class TUpDown : public QWidget
{
public:
    TUpDown(QLineEdit* associate, int minimum, int maximum, QWidget* parent = nullptr);

    void StepBy(int steps);
    // The Up and Down keys in the edit box step it as the arrows do.
    void EnableArrowKeys();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Names the arrows after their field ("增加中奖名额", "减少中奖名额") for screen readers.
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_associate;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    int m_minimum;
    int m_maximum;
};
