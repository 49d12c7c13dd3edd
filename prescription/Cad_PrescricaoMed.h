#pragma once
// "Prescrição": the dated prescription of an emergency or inpatient
// attendance. One header row of NOTAMED is shown at a time (its WHERE line
// chooses it) with the item sections that follow it by number; the header
// is created, checked, saved, moved through and deleted here, every change
// of the header or an item passes one edit rule and one claim that keeps a
// prescription in the hands of one workstation, the lists open other
// prescriptions and the patient panel shows who the patient is.
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace Ui {
class TCad_PrescricaoMed;
}
namespace db {
class DataSet;
class DataSource;
class Field;
class Query;
}
namespace ui {
class RecordWindow;
}
namespace prescricao {
struct Edicao;
}
class QAction;
class QMenu;
class QPainter;
class QRect;
class TPaginaAlergias;
class TJustificativa;
class TSecoesPrescricao;
class TExamesPrescricao;
class TInsMedPrescricao;
class TListaDiluentes;
class TProdNPadrao;
class TOPME;
class TMostraBula;
class QPushButton;
namespace Ui {
class CaixasMedicacao;
}

class TCad_PrescricaoMed : public QWidget {
    Q_OBJECT
    // The attendance an opener hands over (0 = none).
    Q_PROPERTY(int numeroprontuario MEMBER numeroprontuario)
public:
    explicit TCad_PrescricaoMed(QWidget* parent = nullptr);
    ~TCad_PrescricaoMed() override;

    db::DataSet* NotaMed = nullptr;
    db::DataSource* DataSource = nullptr;
    // The item sections (the sections' own Parts edit them).
    db::DataSet *NotaMed2 = nullptr, *NotaMed4 = nullptr, *NotaMed5 = nullptr, *NotaMed6 = nullptr, *NotaMed8 = nullptr,
                *NotaMed9 = nullptr, *NotaMed10 = nullptr, *NotaMed12 = nullptr, *NotaMed13 = nullptr, *NotaMedDieta = nullptr;
    db::Query* ListaPrescricao = nullptr;
    db::Query* ListaPrescricaoItem = nullptr;
    db::Query* ListaPrescricaoTodas = nullptr;
    db::Query* CPSTRATAMENTO = nullptr;
    ui::RecordWindow* estado = nullptr;

    // Form state read by the sections.
    int numeroprontuario = 0;
    bool primeiraprescricao = false;
    bool deixa = false;
    bool TaNaCopiaPrescricao = false;
    QString xinicioprescricao, intervaloprescricao, ModificaProntuarioPresc, PrescricaoHoraAprazamento, habTratamentoPresc;
    QString PRESCRICAOINTERNAMENTO, PRESCRICAOEMERGENCIA;
    QString Nome_Paciente;
    // The portrait print leaves out its hour columns (user parameter "PrescricaoCHora").
    bool desativaHoraRetrato = true;
    // What each activation reads again of the installation's choices.
    void FormActivate();

    // New prescriptions: the button (with the model menu), the action the
    // physician's record runs, the blank and the intercurrence ones.
    void ActIncluir2Execute();
    Q_INVOKABLE void ActIncluir();
    void este1Click();
    void NovaPrescriodeIntercorrncia1Click();
    void ActGravarExecute();
    void ActCancelarExecute();
    void ActEditarExecute();
    void ExcluirClick();
    // First, previous, next, last by tag 1..4.
    void Button1Click(int tag);
    void BotaoCodigoClick();
    bool IrPara(int numero);
    // The memory buttons.
    void Presc1Click(QPushButton* botao);
    void BotaoAuditoriaClick();
    void SB2Click();
    void SpeedButton1Click();
    void SpinButton1UpClick();
    void SpinButton1DownClick();

    // The prescription of that number, on the first tab.
    Q_INVOKABLE void AbrePrescricao(int numero);
    // The tab "Medicações/Dieta".
    Q_INVOKABLE void MostraMedicacoes();

    // Lists.
    void w_TodosAtendimentosClick();
    void GridListaPrescricoesDblClick();
    void DBGrid16DblClick();
    void SpeedButton14Click();
    // The twelve hour captions of the items' grid, from hour h.
    static QStringList TitulosHorarios(int h, bool horario);

    // Patient panel and COVID marks.
    void BotaoCovidClick();
    void BtnSintomaticoClick();
    void btnPacienteNormalClick();
    void w_PacienteExit();
    // The photo's hint: admission, birth date with the age at the prescription, mother.
    QString DicaFoto() const;
    void Image2Click();

    // A fresh login of the user before an item is suspended: false (the
    // caller stops) when cancelled or when another user logged in.
    bool ReautenticaUsuario();
    void BitBtn85Click();
    void BotaoVoltarClick();
    // Items and authorship (the medicine section's button).
    void SpeedButton21Click();

    // The one edit rule and claim of header and items; refuses with db::Abort.
    void NotaMedBeforeEdit(db::DataSet& ds);
    // What the edit rule looks at for the prescription shown.
    prescricao::Edicao EdicaoAtual() const;
    // The claim alone: the prescription shown is this workstation's to
    // change, or db::Abort with the holder named.
    void ReservaPrescricao();
    // This workstation's claim on the shown prescription is given back
    // when nothing of it is being edited.
    void LiberaSemEdicao();
    // The buttons follow the user's rights (read again at each activation).
    void AplicaDireitos();
    bool temReserva() const { return m_reserva > 0; }

    // Medicine items: the installation's switches read at creation, the
    // intercurrence antibiotic switch read on first use, "N" while
    // "Suspender Tudo" runs, and whether a kit code was just checked.
    QString xsemSaldo, TravarGridPrescricao, ANTIBIOTICOPRESCINTER, perguntarepetida;
    bool KitValidado = false;
    // The patient's allergies (panel "Alergias" of the first tab).
    TPaginaAlergias* Alergias = nullptr;
    // A kit code written into the row: the catalogue's checks, warnings and
    // the name, diluent, posology and route it gives.
    void NotaMed2A_KITSValidate(db::Field& f);
    // The kit lookup's choice on the current (or a new) row.
    void EscolheKit(int pacote);
    // Suspends the current medicine with a justification and, unless the
    // installation says otherwise, a fresh login; "Suspender Tudo" does it
    // row by row, offering the first justification again, and stops at a
    // refused one.
    void Suspender1Click();
    void SpeedButton31Click();
    // Shows the justification dialog (tests replace it): true on OK.
    std::function<bool(TJustificativa&)> mostraJustificativa;
    TJustificativa* Justificativa = nullptr;

    // The sections besides the medicines (care, solutions, diet, rest, other items).
    TSecoesPrescricao* Secoes = nullptr;
    // The tab of the exam and procedure requests, results and their prints.
    TExamesPrescricao* Exames = nullptr;
    // The medicine grid: the kit lookup (F1, the kit column's ellipsis; tests
    // replace it: the chosen kit or 0), the diluent list, the route and
    // posology boxes, the pop-up menu and the item dialog.
    std::function<int()> ConsultaKits;
    void DBGrid2KeyF1();
    void DBGrid2EditButtonClick(const QString& campo);
    void AtualizaViasKit();
    // A route button's caption into VIA; posology buttons into POSOLOGIA
    // ("4/4 h" also saves the row).
    void BitBtn10Click(QPushButton* botao);
    void BitBtn69Click();
    void BitBtn81Click(QPushButton* botao);
    void DBGrid2ColEnter(const QString& campo);
    void DBGrid2ColExit(const QString& campo);
    void SpeedButton30Click();
    // The non-standard medicine request of the prescription ("FNP").
    void BotaoFNPClick();
    // "Mostra Bula": the package insert of the selected medicine's kit.
    void BotaoBulaClick();
    // "OPME": the requests of orthoses, prostheses and special materials,
    // a new one starting with the prescription's patient.
    void BotaoOPMEClick();
    // After a medicine is saved: the non-standard request offered for a
    // medicine outside the catalogue, else the committee's assessment.
    void NotaMed2AfterPost(db::DataSet& ds);
    void VerificaAutorizacaoAntimicrobiano(int pacote);
    QMenu* PopupMenu1 = nullptr;
    TProdNPadrao* ProdNPadrao = nullptr;
    TOPME* OPME = nullptr;               // made at the first "OPME"
    TMostraBula* MostraBula = nullptr;   // made at the first "Mostra Bula"
    TInsMedPrescricao* InsMedPrescricao = nullptr;
    TListaDiluentes* ListaDiluentes = nullptr;

    // Shows a pop-up menu and returns the chosen entry (tests replace it).
    std::function<QAction*(QMenu*)> mostraMenu;

    // The shallowest control of that name: the frames of the clinical tabs
    // (image bank, documents) reuse names of the window's own controls.
    template <class T>
    T* controle(const char* nome) const
    {
        const QString n = QLatin1String(nome);
        QObjectList nivel = children();
        while (!nivel.isEmpty()) {
            QObjectList abaixo;
            for (QObject* o : nivel) {
                if (o->objectName() == n)
                    if (T* t = qobject_cast<T*>(o)) return t;
                abaixo += o->children();
            }
            nivel = abaixo;
        }
        return nullptr;
    }

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void criaDataSets();
    void ligaMedicacoes();
    void ligaGradeMedicacoes();
    void ligaCaixasMedicacao();
    void criaPopupMedicacao();
    void limpaItem(std::initializer_list<const char*> campos, const QVariant& valor = QVariant());
    void ligaMarcasLista();
    // The high-alert and allergy badges of a row's ESTADO in a cell.
    static void pintaMarcasItem(QPainter* p, const QRect& celula, const QString& estado);
    void NotaMed2AfterInsert(db::DataSet& ds);
    void NotaMed2BeforePost(db::DataSet& ds);
    struct AtendimentoMed {
        int paciente = 0;
        bool emergencia = false;
    };
    // The patient and kind of the header's attendance.
    AtendimentoMed atendimentoMed() const;
    bool suspendeItem();
    db::DataSet* criaItens(const char* nome, const QString& tabela, const char* chave, const QString& ordem = QString(), bool regra = true);
    void liga();
    void leConfiguracao();
    void aplicaOpcoes();
    void opcoesMedicacao();
    void mostra(const QString& where, const QVariant& chave = QVariant());
    void mostraUltima();
    void depoisDeMover();
    void abreItens();
    void gravado(db::DataSet& ds, bool apagou);
    void estadoMudou();
    void dadosMudaram(bool painel = true);
    void painelPaciente();
    void abaMudou();
    void abreLista();
    void abreListaTodas();
    void abreDaLista(db::Query* lista);
    void validaAtendimento(const QVariant& valor);
    void validaMedico(const QVariant& valor);
    void calculaValidade(int cps);
    void novaPrescricao(bool intercorrencia);
    void marcaCovid(const QString& pergunta, const QString& letra);
    void reabreTratamentos();
    bool direito(const char* coluna);
    void exigeDireito(const char* coluna, const QString& texto);
    int atendimentoDoCabecalho() const;
    QString usuario() const;

    std::unique_ptr<Ui::TCad_PrescricaoMed> m_ui;
    // shared_ptr: its deleter is made where the form class is complete.
    std::shared_ptr<Ui::CaixasMedicacao> m_caixas;
    // The medicine row being saved, as the after-save step reads it.
    struct ItemGravado {
        QString kit, descricao, posologia;
        bool suspenso = false;
    } m_itemGravado;
    QMenu* PopupMenu2 = nullptr;
    int m_reserva = 0;         // prescription this workstation claimed
    int m_antesDeIncluir = 0;  // shown before an insertion began
    QString m_pacienteAviso;   // patient whose physicians' notice was shown
    QString m_pacienteFoto;
    QStringList m_memorias;
    // The actions on a stored prescription (lock, prints, copy, model, CCIH
    // form): usable only while browsing one, never on a header being typed.
    std::vector<QPointer<QPushButton>> m_acoesDaNotaGravada;
};
