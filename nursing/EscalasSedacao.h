#pragma once
// The sedation scales: RASS (code 1, +4 to -5) and Ramsay (code 2, 1 to 6).
// The level chosen is the result; a text describes it.
#include <QtCore/QString>

#include "nursing/JanelaEscala.h"

class QGroupBox;

class TRASS : public TJanelaEscala {
    Q_OBJECT
public:
    explicit TRASS(QWidget* parent = nullptr);
    QGroupBox* rgRASS = nullptr;
    // The description of a stored level; empty for none or another value.
    static QString Descricao(const QString& resultado);

protected:
    void declaraCampos(db::DataSet& ds) override;
    QList<ui::GridColumn> colunasGrade() const override;
    void calculaCampos(db::Query& q) override;
    QWidget* focoInicial() const override;
};

class TRAMSAY : public TJanelaEscala {
    Q_OBJECT
public:
    explicit TRAMSAY(QWidget* parent = nullptr);
    QGroupBox* rgRAMSAY = nullptr;
    static QString Descricao(const QString& resultado);

protected:
    void declaraCampos(db::DataSet& ds) override;
    QList<ui::GridColumn> colunasGrade() const override;
    void calculaCampos(db::Query& q) override;
    QWidget* focoInicial() const override;
};
