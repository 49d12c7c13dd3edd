#pragma once
// A configurable questionnaire of one attendance: the groups and questions
// of the record-questionnaire tables laid out at run time as answer controls
// in collapsible category panels; every answer is a PRONTUARIO row per
// question and attendance, written when the user leaves its control.
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class QComboBox;
class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// A panel of one group: a title bar that expands and collapses it, and the
// answer controls placed inside at the positions the questions give.
class TCategoryPanel : public QWidget {
    Q_OBJECT
public:
    TCategoryPanel(const QString& titulo, QWidget* parent = nullptr);
    QWidget* corpo() const { return m_corpo; }
    QToolButton* titulo() const { return m_titulo; }
    bool expandido() const;
    void setExpandido(bool on);
    // Height of the body when expanded, computed while building.
    int alturaExpandida = 0;

private:
    QToolButton* m_titulo;
    QWidget* m_corpo;
};

class TFrProntuarios : public QWidget {
    Q_OBJECT
public:
    explicit TFrProntuarios(QWidget* parent = nullptr);
    ~TFrProntuarios() override;

    QFrame* Panel1;        // title panel; visible: classification mode
    QLabel* Panel1Titulo;  // its caption: the questionnaire's name
    QFrame* Panel3;        // side panel with the patient's photo
    QLabel* Foto;
    // Responsible professional of the attendance (classification mode with
    // company parameter PerguntaMedicoRespClassifRisco = "S" only).
    QGroupBox* GroupBoxMedResp;
    QPushButton* SpeedButton1;        // "Alterar" / "Salvar"
    QComboBox* DBLookupComboBox2;     // professionals: A_MEDICOS, A_NOME
    // Speciality of the attendance.
    QGroupBox* GroupBoxEspecialidade;
    QPushButton* SpeedButton2;        // "Alterar" / "Salvar"
    QComboBox* DBLookupComboBox1;     // specialities: CODESP, NOME
    QLabel* w_Esp;                    // under "Atual": code - name
    // Classification mode: the Glasgow scale and the audit of the title
    // panel; printing, calling, the gave-up marker and the signature of the
    // side panel.
    QPushButton* btGlasGow;
    QPushButton* BotaoAuditoria;
    QPushButton* Imprimir;
    QPushButton* Paciente;
    QPushButton* Desistiu;
    QPushButton* BitBtn108;           // "Assinatura Avançada"
    QFrame* Panel2;        // bottom panel
    QScrollArea* CategoryPanelGroup1;

    // Loads group `Grupo` of attendance `Cps`: creates one blank answer per
    // active question of the group and of its direct child groups when the
    // attendance has none there (or, with `Recriar`, after deleting them),
    // then builds the panels from the stored answers.
    void LoadProntuario(int Grupo, double Cps, bool Recriar);
    // Shows group `Grupo` as a blank questionnaire from its questions; reads
    // and writes no answer of any attendance.
    void PreviewProntuario(int Grupo);
    // Leaving an answer control: writes its answer when it changed.
    void Edit1Exit(QWidget* controle);
    void Edit1Change();
    void RadioGroup1Click(QWidget* grupo);
    void CategoryPanel1Expand(TCategoryPanel* painel);
    // Edit ("Alterar") and save ("Salvar") the attendance's responsible
    // professional and speciality.
    void SpeedButton1Click();
    void SpeedButton2Click();
    // False, after a message naming the first one, while a mandatory question
    // of the loaded questionnaire has no answer; hosts ask before finishing.
    // The answer row `exceto` (being saved now) is left out.
    bool ConfereObrigatorias(int exceto = 0);
    // A colour chosen while a mandatory answer was missing stays shown and
    // is written here; while one is still missing, the message names it and
    // db::Abort is thrown.
    void GravaClassificacaoPendente();

    // Classification mode (ClassificacaoRisco.cpp).
    // Posts the higher-level consultation of ConsultaNivelSuperior.
    void LancaConsultaNivelSuperior();
    // Calls the patient to the call panel: "CR*" + the (social) name.
    void PacienteClick();
    // Marks the attendance as given up by the patient (STATUS 9).
    void DesistiuClick();
    void btGlasGowClick();
    void ImprimirClick();
    // Sends the classification for advanced signature.
    void BitBtn108Click();
    // The call panel's address last read: company parameters PainelIP and
    // PainelPorta, else config.ini [chamador] ip / porta.
    QString Painel_IP;
    QString Painel_Porta;
    int ModeloImp = 0;

    static QString SimNao(bool valor);
    static bool RespostaSim(const QString& texto);

    // The panels built by the last load, in order.
    QList<TCategoryPanel*> paineis() const;
    // The answer control of a question (object name "Pergunta<ID_PRONT_PERG>").
    QWidget* controleDaPergunta(int idPergunta) const;
    double cps() const { return m_cps; }
    int grupoPai() const { return GrupoPai; }
    bool previa() const { return m_previa; }
    bool Alterou = false;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void limpaPaineis();
    void MontaQuestionario(int Grupo, double Cps);
    void montaPainel(TCategoryPanel* painel, int idGrupo, const QString& descricao, double Cps);
    void CarregaFotoPaciente(double Cps);
    void liga(QWidget* controle);
    bool modoClassificacao() const;
    void posicionaCPS1();
    void mostraEspecialidade();
    // Classification mode, for every answer row built: vital signs and the
    // colour class into CPS1, the measurement procedures into CPS2.
    void classificaLinha(const QString& descricaoGrupo, const QString& pergunta, const QVariant& resposta);
    void LancaAfericao(const QString& grupoSus, const QString& codigoAmb, const QString& chave,
                       const QString& profissional);
    void leEnderecoPainel();
    bool obrigatoriasRespondidas(int exceto, bool avisa);
    // The classification control whose choice waits for the mandatory answers.
    QPointer<QWidget> m_classificacaoPendente;
    // The last group panel built (the one the print and signature read).
    int m_ultimoGrupo = 0;
    QDialog* m_glasgow = nullptr;

    double m_cps = 0;
    int GrupoPai = 0;
    bool m_previa = false;
    QVBoxLayout* m_paineis = nullptr;
};
