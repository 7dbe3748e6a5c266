#pragma once
// The about window ("Sobre...").

#include <QDialog>

class TfSobre : public QDialog
{
    Q_OBJECT
public:
    explicit TfSobre(QWidget *parent = nullptr);
};
