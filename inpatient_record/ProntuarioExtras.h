#pragma once
// What the inpatient record adds around its pages: the patient's notice
// ("Aviso Importante", once per patient), the list of every evolution the
// user wrote, the vital-signs sheet buttons, the therapeutic project page
// ("Proj. Ter.") and the clinical documents page ("Impressos").
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

namespace Ui {
class TAvisoProntuario;
class TTodasMinhasEvolucoes;
class TPlanoTerapeutico;
}
namespace db {
class DataSet;
class DataSource;
class Query;
class Transaction;
}
class QPushButton;
class TCad_Enfermagem;
class TFiltroSinaisVitaes;
class TfrImpresso;

// "Aviso Importante": the patient's notice (PACIENTE.OBSERVACAOMED), read only.
class TAvisoProntuario : public QDialog {
    Q_OBJECT
public:
    explicit TAvisoProntuario(QWidget* parent = nullptr);
    ~TAvisoProntuario() override;
    std::unique_ptr<Ui::TAvisoProntuario> form;
};

// "Exibe todas as minhas Evoluções": every evolution the logged-in user
// wrote, in every attendance, newest first, with the text of the one chosen.
class TTodasMinhasEvolucoes : public QDialog {
    Q_OBJECT
public:
    TTodasMinhasEvolucoes(db::Transaction* tr, QWidget* parent = nullptr);
    ~TTodasMinhasEvolucoes() override;
    // Reads the list again for the user logged in now.
    void abre();
    // "Auditoria - F12": who wrote and last changed the evolution chosen, when and where.
    void BtnAuditoriaClick();
    db::Query* Evolucoes = nullptr;
    db::DataSource* xEvolucoes = nullptr;
    std::unique_ptr<Ui::TTodasMinhasEvolucoes> form;
};

// "Proj. Ter.": the admission's diagnostic and therapeutic plans (read
// only) and the plans of physiotherapy, nursing, speech therapy and
// nutrition of the attendance, written here and saved by the page's own
// button in one unit of the record's transaction.
class TPlanoTerapeutico : public QWidget {
    Q_OBJECT
public:
    TPlanoTerapeutico(db::Transaction* tr, QWidget* parent = nullptr);
    ~TPlanoTerapeutico() override;
    void abre(qint64 codigoCps);
    // A plan being written is saved first.
    void fecha();
    void GravarClick();
    void CancelarClick();
    db::Query* Admissao = nullptr;
    db::DataSet* Planos = nullptr;
    db::DataSource* xAdmissao = nullptr;
    db::DataSource* xPlanos = nullptr;
    std::unique_ptr<Ui::TPlanoTerapeutico> form;

private:
    void estadoMudou();
    db::Transaction* m_tr;
};

class TProntuarioExtras : public QObject {
    Q_OBJECT
public:
    explicit TProntuarioExtras(TCad_Enfermagem* janela);
    ~TProntuarioExtras() override;

    // Shows a dialog modally (tests replace it).
    std::function<void(QDialog&)> mostra;

    // After an attendance is read into the header: the patient's notice,
    // once per patient.
    void avisaPaciente(const QString& codigoPac);
    // "Todas as Minhas Evoluções".
    void SpeedButton69Click();
    // "Sinais Vitais": the vital-signs sheet of the attendance in the header.
    void BtnSinaisClick();
    // The page loader's part: the page shown reads its attendance, the others close.
    void carrega();
    // No attendance in the header.
    void limpa();

    TAvisoProntuario* Aviso = nullptr;
    TTodasMinhasEvolucoes* TodasMinhasEvolucoes = nullptr;
    TFiltroSinaisVitaes* FiltroSinaisVitaes = nullptr;
    TPlanoTerapeutico* PlanoTerapeutico = nullptr;
    // "Impressos": the documents component in the record's mode.
    QWidget* AbaImpressos = nullptr;
    TfrImpresso* Impressos = nullptr;

private:
    void fechaItensReceita();

    TCad_Enfermagem* m_janela;
    bool m_impressosLidos = false;
    bool m_itensAbertos = false;
};
