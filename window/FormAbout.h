#pragma once

#include <QDialog>

class QLabel;

// The About window: a small white tool window with the program's credits.
class FormAbout : public QDialog
{
    Q_OBJECT

public:
    explicit FormAbout(QWidget* parent = nullptr);

    QLabel* credits() const { return m_credits; }

private:
    QLabel* m_credits;
};
