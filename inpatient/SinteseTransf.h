#pragma once
// "Síntese de Transferência": the bed history of one admission. Its header
// and its bed periods (INTER4), newest first; from here the patient is
// placed in another bed, the newest period deleted, a period's exit
// removed, the periods reorganised, and the cover and treatment parts of the
// admission opened. The periods and beds change only through
// inpatient/PeriodosLeito.h, so they stay contiguous with one occupant per bed.
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class TFiltroDataInter;

namespace Ui {
class TSinteseTransf;
}
namespace report {
struct Document;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}

class TSinteseTransf : public QWidget {
    Q_OBJECT
public:
    explicit TSinteseTransf(QWidget* parent = nullptr);
    ~TSinteseTransf() override;

    // Leaving the code field: loads the admission it names. A refused
    // attendance leaves header and list on the admission shown before.
    // True when the admission was loaded.
    bool w_PacienteExit();
    // The window comes forward: the admission of the field again, or the
    // shared attendance's when the field is empty.
    void FormActivate();
    void SB2Click();
    void SpeedButton8Click();
    void BitBtn4Click();
    void IncluirLeitoClick();
    void ExcluirClick();
    void RetirarDataSaidaClick();
    // Reorganises the periods of the admission (every open internment with
    // the company parameter AjustaMapa); false when a refusal stopped it.
    bool SpeedButton1Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void BotaoAuditoriaClick();
    void BitBtn2Click();
    // "Etiqueta Pulseira L": the wristband of the admission, with the bed in
    // force at the selected period's start when the company asks for it
    // (parameter etiquetapulseiraL).
    void EtiquetaPulseiraClick();
    // The bed label the wristband gets for the selected period.
    QString LeitoPulseira();
    // "Ficha de Internamento": the admission sheet from the selected period.
    void FichadeInternamentoClick();
    // "Capa de Internamento": the record cover with the selected period's ward and bed.
    void CapaInternamentoClick();
    // "Imprimir Sintese": the bed periods of the admission on paper.
    void ImprimirSinteseClick();
    // "Boletim Internação": the admission bulletin from the selected period (its moment, bed and professional).
    void BoletimInternacaoClick();
    // Shows a print (unset: the preview, or the printer when asked).
    std::function<void(const report::Document&, bool direto)> mostraImpressao;

    // The admission shown (0: none).
    qint64 Atendimento() const { return m_atendimento; }

    QLineEdit* w_Paciente = nullptr;
    db::Query* Paciente = nullptr;
    db::DataSet* Inter4 = nullptr;
    db::DataSource* xInter4 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    // The period dialog of "Lista de Internados", made on first use.
    TFiltroDataInter* m_filtroDataInter = nullptr;
    void criaDataSets();
    void liga();
    void habilita();
    void mostraCabecalho();
    void abrePeriodos(qint64 atendimento);
    void recarrega();
    // The user's right for the period action ("INCLUIR", "ALTERAR",
    // "EXCLUIR"); refuses with a message and db::Abort.
    void exigeDireito(const char* coluna);
    // The right to change a period and the discharge rule, before any change.
    void exigeAlteracao();
    void abreTratamento(int tratamento, int parcela);
    int proximaParcela();

    std::unique_ptr<Ui::TSinteseTransf> m_ui;
    qint64 m_atendimento = 0;
    QMenu* m_menuGrade = nullptr;
};
