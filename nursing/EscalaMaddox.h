#pragma once
// The Maddox grades of a phlebitis at a peripheral venous access (code 7).
#include <QtCore/QString>

#include "nursing/JanelaEscala.h"

class QGroupBox;

class TMADOX : public TJanelaEscala {
    Q_OBJECT
public:
    explicit TMADOX(QWidget* parent = nullptr);
    QGroupBox* rgRAMSAY = nullptr;
    // The class text of a stored grade; empty for none or another value.
    static QString Descricao(const QString& resultado);

protected:
    void declaraCampos(db::DataSet& ds) override;
    QList<ui::GridColumn> colunasGrade() const override;
    void calculaResultado(db::DataSet& ds) override;
    void calculaCampos(db::Query& q) override;
    QWidget* focoInicial() const override;
};
