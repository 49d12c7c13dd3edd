#pragma once
// The care-dependency classifications: Fugulin (code 10, twelve items of
// 1 to 4 points, five care classes) and Barthel (code 11, ten activities,
// 0 to 100).
#include "nursing/JanelaEscala.h"

class QGroupBox;

class TFUGULIN : public TJanelaEscala {
    Q_OBJECT
public:
    explicit TFUGULIN(QWidget* parent = nullptr);
    QGroupBox* UltimoItem = nullptr;
    // The sum of the twelve items of the current row (an empty one counts 0).
    int SomaPontuacao() const;

protected:
    void declaraCampos(db::DataSet& ds) override;
    QList<ui::GridColumn> colunasGrade() const override;
    void calculaResultado(db::DataSet& ds) override;
    void calculaCampos(db::Query& q) override;
    QWidget* focoInicial() const override;
    QString textoResultado() const override;
};

class TBARTHEL : public TJanelaEscala {
    Q_OBJECT
public:
    explicit TBARTHEL(QWidget* parent = nullptr);
    QGroupBox* PrimeiroItem = nullptr;

protected:
    void declaraCampos(db::DataSet& ds) override;
    QList<ui::GridColumn> colunasGrade() const override;
    void calculaResultado(db::DataSet& ds) override;
    void calculaCampos(db::Query& q) override;
    QWidget* focoInicial() const override;
    QString textoResultado() const override;
};
