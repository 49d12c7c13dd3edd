#pragma once
// "Agência Transfusional": the blood requests of an attendance (SANGUE:
// immediate transfusion or reservation for surgery) and, for the patient of
// the request, the pre-transfusion compatibility test of each bag
// (COMPATSANGUE, kept per patient), printed as the receptor sheet
// (TRelCompatSangue). "Filtro" shows TFiltroAgenciaTransf.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <memory>

#include "inpatient/RegistroInternacao.h"

namespace Ui {
class TCad_Sangue;
class TFiltroAgenciaTransf;
}

// The receptor sheet: the tests of the rows of `testes` (the window's own dataset).
class TRelCompatSangue : public QObject {
    Q_OBJECT
public:
    explicit TRelCompatSangue(QObject* parent = nullptr);
    ~TRelCompatSangue() override;
    QString Nome;
    report::Document Documento(db::Query* testes, int codigoPac);
};

// "Filtro Agência Transfuncional": the compatibility tests of the bags of
// the components ticked (any of them; none ticked, every test), of patients
// with a request of the action chosen (none chosen, any), listed on screen
// ("&Tela") or on the printer ("&Impressora").
class TFiltroAgenciaTransf : public QWidget {
    Q_OBJECT
public:
    explicit TFiltroAgenciaTransf(QWidget* parent = nullptr);
    ~TFiltroAgenciaTransf() override;

    report::Document Documento();
    void TelaClick();
    void ImpressoraClick();

private:
    std::unique_ptr<Ui::TFiltroAgenciaTransf> m_ui;
};

class TCad_Sangue : public TJanelaRegistro {
    Q_OBJECT
public:
    explicit TCad_Sangue(QWidget* parent = nullptr);
    ~TCad_Sangue() override;

    db::DataSet* CompatSangue = nullptr;
    db::DataSource* xCompatSangue = nullptr;
    TRelCompatSangue* relatorio() const { return m_relatorio; }
    // The patient the tests were opened for; 0 when none.
    int pacienteDosTestes() const { return m_paciente; }

    void BuscaProntuarioClick();
    void BuscaProfissionalClick();
    void FiltroClick();

    template <class T>
    T* controle(const char* nome) const { return findChild<T*>(QLatin1String(nome)); }

protected:
    QWidget* campoInicial() const override;
    void imprime() override;
    bool reabreDepoisDeGravar() const override { return false; }
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostraPaciente();

    std::unique_ptr<Ui::TCad_Sangue> m_ui;
    TRelCompatSangue* m_relatorio = nullptr;
    TFiltroAgenciaTransf* m_filtro = nullptr;
    int m_paciente = 0;
};
