#pragma once
// "Boletim de Cirurgia e Anestesia": one surgery of an attendance per
// bulletin (NOTASALA1): room, times, CID, team, treatment, the surgeon's and
// the anaesthetist's pages with their summaries, the anaesthesia chart
// values and the images of the attendance and of the surgery. New bulletins
// come blank or as copies of a professional's models.
//
// The window works on its own queries of the bulletin's attendance (header,
// account parts): what another window shows of the shared data module never
// moves this bulletin.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class QAbstractButton;
class QComboBox;
class QMenu;
class QTextCharFormat;
class TBancoImagens;
class TfrCtrlPaciente;
class Tframe1;
class TBoletimConsumo;
class TBoletimConsumoSUS;
class TIncNotaMed;
class TInforme;
class TNotaModelo;

namespace Ui {
class TBoletimCirurgico;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}
namespace ui {
class RecordWindow;
}

// The record history of the page "Prontuário" is the physician's record's
// frame, and that library stands on this one: it hands in at start-up how
// the frame is made on the page and how a patient (code as text) is loaded
// into it. Without them the page is not shown.
namespace boletimprontuario {
struct Quadro {
    std::function<QWidget*(QWidget* pagina)> cria;
    std::function<void(QWidget* quadro, const QString& codigopac)> carrega;
};
// The frame of the run; empty until the physician's record sets it.
Quadro& quadro();
}  // namespace boletimprontuario

class TBoletimCirurgico : public QWidget {
    Q_OBJECT
public:
    explicit TBoletimCirurgico(QWidget* parent = nullptr);
    ~TBoletimCirurgico() override;

    // The pages of PageControl1, in their order.
    enum Pagina {
        PgBoletim, PgConsumo, PgMedico, PgAnestesista, PgLaudos, PgImagens, PgUltimas, PgProntuario, PgImagensCirurgicas,
        PgControles, PgConsumoSUS, PgCirurgiasAtuais
    };

    db::DataSet* NotaSala1 = nullptr;
    db::DataSource* xNotaSala1 = nullptr;
    db::Query* Paciente = nullptr;   // the bulletin's attendance header
    db::Query* Inter2 = nullptr;     // its account parts (treatment choice)
    db::Query* Sala = nullptr;
    db::Query* Medicos = nullptr;
    db::Query* Kits = nullptr;
    db::Query* TiposAnestesia = nullptr;
    db::Query* Cirurgias = nullptr;  // "Cirurgias Atuais"
    db::Query* Boletim = nullptr;    // "Últimas Cirurgias"
    db::DataSet* NotaSalaMM = nullptr;
    ui::RecordWindow* estado = nullptr;
    // The page "Consumo": the lines of the bulletin's account part.
    TBoletimConsumo* Consumo = nullptr;
    // The page "Consumo SUS": the attendance's own lines (public health system).
    TBoletimConsumoSUS* ConsumoSUS = nullptr;
    // The linked records: exam reports, patient controls, record history.
    Tframe1* Laudos = nullptr;
    TfrCtrlPaciente* Controles = nullptr;
    // The record history (page "Prontuário"); null when the program has none.
    QWidget* Prontuario = nullptr;
    TBancoImagens* BancoImagens1 = nullptr;
    TBancoImagens* BancoImagens2 = nullptr;
    QMenu* MenuModelos = nullptr;

    // ---- record navigation and the bottom bar (Tag 1..4 and 0..4)
    void Navega(int tag);
    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void ConfirmarClick();
    void NaoConfirmarClick();
    // A blank bulletin ("Prescrição Limpa" or no model at all).
    void NovoBoletim();
    // The models the user may start from ("TITULO", "NOTA" pairs).
    QList<QPair<QString, int>> Modelos() const;

    // ---- searches
    void BotaoCodigoClick();
    // The bulletin of that number; "Registro não Encontrado!" and the last one when there is none.
    bool VaiPara(qint64 numero);
    void BotaoNomeClick();
    void SpeedButton2Click();
    void SB2Click();
    void SpeedButton1Click();
    void BuscaCIDClick();
    void BuscaCIDPacienteClick();
    void DescTratamentoF1();
    void CirurgiasAtuaisDblClick();
    void BotaoAuditoriaClick();
    // "Preencher Alta" / "Limpar a Alta" of the start (inicio) and the end.
    void MarcaAgora(const char* coluna);
    void LimpaMomento(const char* coluna);

    // ---- pages
    void PageControl1Change();
    // The shown bulletin's number; 0 without one.
    qint64 numeroAtual() const;
    qint64 atendimentoAtual() const;

    // ---- summaries, models, chart values and images (BoletimCirurgicoPaginas.cpp)
    // The rules of a written summary, run when its editor's text reaches the row.
    void ResumoAnestesistaMudou();
    void ResumoMedicoMudou();
    void NovoModeloClick();
    // Creates a bulletin from the model (source bulletin `nota`, title `titulo`).
    void CriaDoModelo(int nota, const QString& titulo);
    void AbreValoresAnestesia();
    // Adds a chart value to the bulletin (DATAHORA now).
    void IncluiValorAnestesia(const QString& tipo, double qtde, const QString& observacao);
    void ImportarDicomClick();
    // The rich-text tools of the OPME editor.
    void EdicaoTexto(int tag);
    void FontSizeChange(int tamanho);
    void AlinhamentoClick(int tag);
    void BulletsClick(bool marcado);
    void FonteClick();

    // ---- the print bar and linked records (BoletimBarra.cpp)
    // "Relatório Médico" and "Relatório do Anestesista": the bulletin's
    // report, with the professional's picture when he has one and the user
    // wants it; printed at once with "Imprime Direto", else previewed.
    void RelatorioMedicoClick();
    void RelatorioAnestesistaClick();
    // "Boletim de Anestesia": the blank chart with the bulletin's data and its kit.
    void BoletimAnestesiaClick();
    // "Gerar": the attendance's prescription in the prescription window,
    // created once (the first press) and opened afterwards.
    void GerarClick();
    // "AIH": the AIH request data of the attendance.
    void AIHClick();

    // ---- what tests replace (each shows a dialog by default)
    // The attendance picked in the patient-attendances lookup; 0 when none.
    std::function<qint64()> escolheAtendimento;
    // The attendance picked on the bed map; 0 when none.
    std::function<qint64()> escolheNoMapa;
    // The DICOM file picked in `pasta`; empty when cancelled.
    std::function<QString(const QString& pasta)> escolheArquivoDicom;
    // The position of the answer chosen in TInforme.
    std::function<int(const QString& pergunta, const QStringList& respostas)> informe;
    // The patient's notice ("Aviso Importante").
    std::function<void(const QString& nome, const QString& aviso)> mostraAviso;
    // The font dialog; false when cancelled.
    std::function<bool(QTextCharFormat& formato)> escolheFonte;

    TIncNotaMed* incNotaMed();
    // The attendance picked in the patient-attendances lookup or on the bed
    // map (the hooks above when set); 0 when none.
    qint64 escolhe(bool mapa);
    TNotaModelo* notaModelo();

    template <class T>
    T* controle(const char* nome) const { return findChild<T*>(QLatin1String(nome)); }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montaRegras();
    void montaControles();
    void montaCombos();
    void montaPaginas();
    void montaBarra();
    void abreRegistrosLigados(QWidget* pagina);
    bool imprimeDireto(const char* caixa) const;
    void aplicaParametros();
    void aplicaDireitos();
    void atualizaEstado();
    void mostraRegistro();
    void mostraCabecalho(qint64 cps);
    void abreInter2(const QString& where, qint64 cps);
    void mostra(const QString& where, const QVariant& chave = QVariant());
    void mostraUltimo();
    void mudouAtendimento();
    void validaAtendimento(qint64 cps);
    void validaData();
    void poeCombo(QComboBox* combo, const char* coluna);
    void mostraCombo(QComboBox* combo, const char* coluna);
    bool editando() const;
    void editaSeNavegando();
    void abreImagens(int pagina);
    void carregaImagensAtendimento();
    bool liberaAcesso() const;
    void reabreNoAtual();
    void sincronizaBarra();

    std::unique_ptr<Ui::TBoletimCirurgico> m_ui;
    QList<QComboBox*> m_combos;
    qint64 m_cabecalhoDe = -1;
    QString m_avisoDe;
    // True while the text tools follow the editor's selection.
    bool FUpdating = false;
    // The anaesthetic discharge asked for, stamped with the bulletin's save.
    bool m_altaAnestesica = false;
    TIncNotaMed* m_incNotaMed = nullptr;
    TNotaModelo* m_notaModelo = nullptr;
    TInforme* m_informe = nullptr;
    QWidget* m_prescricao = nullptr;
};
