#pragma once
// The care-dependency classifications: Fugulin (code 10, twelve items of
// 1 to 4 points, five care classes), Barthel (code 11, ten activities,
// 0 to 100) and Dinni (code 26, eleven items of 1 to 4 points, five care
// classes with their colours).
#include <QtCore/QList>
#include <QtCore/QString>

#include "nursing/JanelaEscala.h"

class QButtonGroup;
class QGroupBox;
class QLabel;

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

// The Dinni answers are plain buttons, not bound to the row: the window
// moves them into the row before a save and back when a row is changed.
class TDinni : public TJanelaEscala {
    Q_OBJECT
public:
    explicit TDinni(QWidget* parent = nullptr);
    ~TDinni() override;

    QLabel* LabelTotal = nullptr;
    QLabel* LabelClassificacao = nullptr;
    // The eleven groups, OPCAO01 to OPCAO11 in order; a button's id is its points.
    QList<QButtonGroup*> grupos;

    void CalcularPontuacao();
    void AtualizarResultado();
    void CarregarDadosEdicao();
    void LimparRadios();
    static QString ClassificacaoDinni(int total);
    // The points of the selected button of a group; 0 when none.
    int pontos(int grupo) const;

protected:
    void declaraCampos(db::DataSet& ds) override;
    QList<ui::GridColumn> colunasGrade() const override;
    void novaLinha(db::DataSet& ds) override;
    void calculaResultado(db::DataSet& ds) override;
    void calculaCampos(db::Query& q) override;
    void entrouEmEdicao() override;
    void linhaMudou() override;
    bool autorGuardaAlteracao() const override { return false; }

private:
    void mostraEstado();
};
