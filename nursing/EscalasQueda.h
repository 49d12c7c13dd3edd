#pragma once
// The fall-risk scales: Morse for adults (code 9) and the paediatric scale
// (code 25), whose criteria are plain radio buttons copied into the row
// when it is saved.
#include <QtCore/QList>

#include "nursing/JanelaEscala.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QRadioButton;

class TMORSE : public TJanelaEscala {
    Q_OBJECT
public:
    explicit TMORSE(QWidget* parent = nullptr);
    QGroupBox* Deambulacao = nullptr;
    // Click of every item group: the total follows the answers while writing.
    void DBRadioGroup1Click();

protected:
    void declaraCampos(db::DataSet& ds) override;
    QList<ui::GridColumn> colunasGrade() const override;
    void calculaResultado(db::DataSet& ds) override;
    void calculaCampos(db::Query& q) override;
    QWidget* focoInicial() const override;
};

class THUMPYDUMPY : public TJanelaEscala {
    Q_OBJECT
public:
    explicit THUMPYDUMPY(QWidget* parent = nullptr);

    QLabel* LabelTotal = nullptr;
    QLabel* LabelClassificacao = nullptr;
    // The seven criteria, OPCAO01 to OPCAO07 in order.
    QList<QButtonGroup*> criterios;

    void AtualizarResultado();
    void CalcularPontuacao();
    void CarregarDadosEdicao();
    void LimparRadios();
    static QString ClassificacaoQueda(int total);
    // The points of the selected button of a criterion; 0 when none.
    int pontos(int criterio) const;

protected:
    void declaraCampos(db::DataSet& ds) override;
    QList<ui::GridColumn> colunasGrade() const override;
    void novaLinha(db::DataSet& ds) override;
    void calculaResultado(db::DataSet& ds) override;
    void calculaCampos(db::Query& q) override;
    void entrouEmEdicao() override;
    void linhaMudou() override;
};
