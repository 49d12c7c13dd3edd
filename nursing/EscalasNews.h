#pragma once
// The early-warning scores: NEWS for adults (code 12) and the paediatric
// score (code 27), seven bedside measurements pre-filled from the newest
// vital signs of the attendance, scored by the one set of bands of
// RegrasEscalas and classed by colour.
#include <QtCore/QString>

#include "nursing/JanelaEscala.h"
#include "nursing/RegrasEscalas.h"

class QGroupBox;
class QLabel;
namespace ui {
class DBEdit;
}

class TJanelaNews : public TJanelaEscala {
    Q_OBJECT
public:
    ui::DBEdit* EditFr = nullptr;
    ui::DBEdit* EditSo2 = nullptr;
    ui::DBEdit* EditTemperatura = nullptr;
    ui::DBEdit* EditPas = nullptr;
    ui::DBEdit* EditFc = nullptr;
    QGroupBox* Oxigenio = nullptr;
    QGroupBox* Consciencia = nullptr;
    QLabel* LabelTotal = nullptr;

    // The measurements of a row (an empty column stays empty).
    static escalas::MedidasNews medidas(db::Query& q);
    // Copies the newest vital signs with a temperature of the attendance into the row being written.
    void PreencheSinaisVitais(db::DataSet& ds);

protected:
    TJanelaNews(ConfigEscala config, bool adulto, QWidget* parent);
    void declaraCampos(db::DataSet& ds) override;
    QList<ui::GridColumn> colunasGrade() const override;
    void novaLinha(db::DataSet& ds) override;
    void calculaResultado(db::DataSet& ds) override;
    void calculaCampos(db::Query& q) override;
    QWidget* focoInicial() const override;
    void linhaMudou() override;
    QString textoResultado() const override;

private:
    bool m_adulto;
};

class TNews : public TJanelaNews {
    Q_OBJECT
public:
    explicit TNews(QWidget* parent = nullptr);
};

class TPews : public TJanelaNews {
    Q_OBJECT
public:
    explicit TPews(QWidget* parent = nullptr);
};
