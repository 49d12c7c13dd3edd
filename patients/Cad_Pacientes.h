#pragma once
// The patient record form: the one window in which patients are registered
// and kept. It edits the shared patient dataset and hands the saved patient
// back to the window that opened it (w_Voltar).
#include <QtGui/QColor>
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

#include "platform/ui/FonteImagem.h"

class FonteImagem;
class TBancoImagens;
class TListaPacServicosFin;
class TRel_Cartao;
class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

namespace Ui {
class TCad_Pacientes;
}
namespace db {
class DataSet;
class DataSource;
class Field;
class Query;
}
namespace report {
struct Document;
}
namespace ui {
class DBEdit;
class DBGrid;
}

class TCad_Pacientes : public QWidget {
    Q_OBJECT
public:
    explicit TCad_Pacientes(QWidget* parent = nullptr);
    ~TCad_Pacientes() override;

    // Actions of the form.
    void ActIncluirExecute();
    void ActEditarExecute();
    void ActGravarExecute();
    void ActCancelarExecute();
    void ExcluirClick();
    // The patient list's "Cadastrar Paciente": a new patient with that name.
    void IncluiPaciente(const QString& nome);
    // Which fields the current insurer makes mandatory, and their colours.
    void MudaCorObrigatorio();
    void PintaCampos();
    // The checks run when the user leaves a field (also called by tests).
    void w_NomeExit();
    void w_SeguradoExit();
    void w_NASCExit();
    void w_IDENTIDADEExit();
    void w_CPFExit();
    void FoneExit(ui::DBEdit* edit);
    void w_MatriculaExit();
    void w_MAEExit();
    // F1 in the insurer code and the professional fields.
    void ConsultaConvenioF1();
    void ConsultaMedicoF1();
    // "Enviar Senha WhatsApp": a new password of the results site, sent once
    // (senhaweb::enviaNovaSenha).
    void BitBtn18Click();
    // "Fotografar": saves a record being typed first, then takes the photo
    // from fonteFoto, keeps it in the image bank as the patient's "FOTO" and
    // shows it.
    void Button5Click();
    // The device photos come from; unset: the workstation's camera (tests
    // give a file).
    std::unique_ptr<FonteImagem> fonteFoto;
    // The JPEG of the photo shown in Foto (empty when none).
    QByteArray fotoJpeg;
    // Shows the patient's stored "FOTO" in Foto; the documents list is read
    // again when it is on another owner or when `forcado`.
    void CarregaFoto(bool forcado = false);
    // Double click on the photo: the documents page, ready to scan a new photo.
    void FotoDblClick();
    // "+" beside the CEP: the postal-code registry.
    void SpeedButton8Click();
    // "Relatório" of the history: the patient's billing list, printed when
    // CheckBox6 is ticked, else previewed.
    void BitBtn11Click();
    // The owner key of the patient's documents ("paciente" + code); empty
    // without a saved patient.
    QString donoImagens() const;
    // Colour of a control's background (tests read it).
    static QColor corDe(QWidget* w);

    // Record navigation (1 first, 2 previous, 3 next, 4 last) and the direct
    // searches of the buttons beside the fields (PacienteNavegacao.cpp).
    void Navega(int tipo);
    void BotaoCodigoClick();
    void SpeedButton20Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void SpeedButton18Click();
    void SpeedButton19Click();
    void BotaoAuditoriaClick();
    // The fingerprint reader's patient (Scroll Lock).
    void IdentificaPacienteDigital();

    // Address aids (PacienteEndereco.cpp): municipality and district lists,
    // postal code from the city, the local postal-code search, e-mail,
    // the insurer's eligibility portal.
    void w_CidadeEnter();
    void w_CidadeExit();
    void w_BairroEnter();
    void w_BairroExit();
    void SpeedButton11Click();
    // F1 in w_CEP: the address search; its postal code becomes CEP.
    void w_CEPF1();
    void SpeedButton10Click();
    void SpeedButton17Click();
    // Opens a link (mailto:, http:) with the desktop; tests replace it.
    std::function<void(const QString&)> abreEndereco;
    // The postal-code search dialog's answer; unset: the dialog itself.
    std::function<QString()> pesquisaCEP;

    // Satellite pages (PacienteSatelites.cpp).
    void AlergiaSubstanciaClick();
    void AutorizacaoConsultaClick(const QString& coluna);
    void UndFamiliaDuploClique();
    void FichaNavega(int tipo);

    // Member card of a card-issuing installation (PacienteCartao.cpp):
    // "Titular" or "Dependente", previewed, its issue date stored.
    void ImprimeCartao(bool titular);
    // Shows the prepared card; unset: the report's preview (tests set their own).
    std::function<void(TRel_Cartao&)> previewCartao;
    // "Impressão" of the page "Serviços": the patient's service list, printed
    // when "Direto p/ Impressora" is ticked, else previewed.
    void BitBtn6Click();
    // Receives the laid-out list and whether it goes to the printer; unset:
    // the printer or the preview (tests set their own).
    std::function<void(const report::Document&, bool)> imprimeServicos;
    // The same for the billing list of "Relatório".
    std::function<void(const report::Document&, bool)> imprimeServicosFin;

    // Sender of the WhatsApp message (sender, contact, body) -> result text.
    // Unset: the shared data module's gateway sender (tests set their own).
    std::function<QString(const QString&, const QString&, const QString&)> enviaWhatsapp;

    // Window state.
    QString EnderecoCEP;
    bool OcultaFichaClinicaCadPac = false;
    QString xLeitor = QStringLiteral("N");
    QString xMudaCorPacDesat;
    bool xblq = false;
    QColor xColor;
    bool PacPodeIncluir = true, PacPodeAlterar = true, PacPodeExcluir = true;
    QString xBuscaRG, xBuscaCPF, xMaeTitular;

    // Controls named as in the form (the rest through findChild).
    QTabWidget* PageControl1 = nullptr;
    QTabWidget* PageControl4 = nullptr;
    ui::DBEdit* w_CodigoPac = nullptr;
    QCheckBox* w_Paciente = nullptr;
    ui::DBEdit* w_Nome = nullptr;
    ui::DBEdit* w_Segurado = nullptr;
    QComboBox* w_Convenio = nullptr;
    ui::DBEdit* DBEdit8 = nullptr;
    QComboBox* w_Plano = nullptr;
    ui::DBEdit* w_Matricula = nullptr;
    ui::DBEdit* w_NASC = nullptr;
    QComboBox* w_Sexo = nullptr;
    ui::DBEdit* w_IDENTIDADE = nullptr;
    ui::DBEdit* w_CPF = nullptr;
    ui::DBEdit* w_PAI = nullptr;
    ui::DBEdit* w_MAE = nullptr;
    ui::DBEdit* w_ENDERECO = nullptr;
    ui::DBEdit* w_CEP = nullptr;
    ui::DBEdit* w_TELEFONE = nullptr;
    ui::DBEdit* w_CELULAR = nullptr;
    ui::DBEdit* w_TelefoneTrab = nullptr;
    ui::DBEdit* w_MedResp = nullptr;
    QComboBox* w_EstadoCivil = nullptr;
    QComboBox* w_Cor = nullptr;
    QComboBox* w_UF = nullptr;
    QComboBox* w_Cidade = nullptr;
    QComboBox* w_Bairro = nullptr;
    QPushButton* Incluir = nullptr;
    QPushButton* Alterar = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* NaoConfirmar = nullptr;
    QPushButton* Excluir = nullptr;
    QPushButton* w_Copia = nullptr;
    QPushButton* BitBtn18 = nullptr;
    QLabel* w_Voltar = nullptr;
    QLabel* AtitudeTomada = nullptr;
    QLabel* Estado = nullptr;
    QLabel* Foto = nullptr;
    QAction* ActIncluir = nullptr;
    QAction* ActEditar = nullptr;
    QAction* ActGravar = nullptr;
    QAction* ActCancelar = nullptr;
    db::DataSource* DataSource = nullptr;
    db::Query* ConvPlano = nullptr;
    db::DataSet* ContaCorrente = nullptr;
    db::DataSet* Germes = nullptr;
    db::DataSet* Procedimentos = nullptr;
    db::Query* Internamentos = nullptr;
    db::Query* Posse = nullptr;
    db::Query* CPSAMEV = nullptr;
    db::DataSet* Autorizacao = nullptr;
    db::Query* UndFamilia = nullptr;
    db::DataSet* SMORADIA = nullptr;
    db::DataSet* PACIENTEPROGGOV = nullptr;
    db::DataSet* Alergias = nullptr;
    // The image bank frames of the pages "Documentos - F9" and of the
    // authorisations' "Documentos".
    TBancoImagens* BancoImagensPac = nullptr;
    TBancoImagens* BancoImagens1 = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void criaListas();
    void liga();
    void ligaCombo(QComboBox* combo, const QString& campo, bool textoLivre = false);
    void mostraRegistro();
    void mostraEstado();
    void ativacao();
    void ultimoPaciente(int janela);
    void voltaAoChamador(bool novo);
    void abrePagina(int indice);
    void enviaSenha();
    db::DataSet* paciente() const;
    db::Field* campo(const char* nome) const;
    bool editando() const;
    bool inserindo() const;
    // The patient's own lists and prints work on the stored patient: false,
    // the user told why, while he is new or none is shown.
    bool pacienteGravado(const QString& acao) const;
    bool militar() const;
    QString tipoEmpresa() const;
    void posicionaConvenio();
    QString convenioFlag(const char* coluna) const;
    // The hints a click on the birth date and on the registration number shows.
    void w_NASCClick();
    void w_MatriculaClick();
    // The popup of the button bar: "Topo" puts it above the record, "Abaixo" back below.
    void ligaPopupBarra();
    void posicionaBarra(bool topo);
    // The colour of w_Nome when it has not the focus (red for an inactive
    // patient where the installation asks for it).
    QColor corDoNome() const;
    // PacienteNavegacao.cpp
    void ligaNavegacao();
    // PacienteEndereco.cpp
    void ligaEndereco();
    // PacienteCartao.cpp
    void ligaCartao();
    // PacienteSatelites.cpp
    void criaSatelites();
    void ligaSatelites();
    void abreSatelites(bool servicos, QWidget* interna);
    void abreFamilia();

    std::unique_ptr<Ui::TCad_Pacientes> m_ui;
    QDialog* m_guiche = nullptr;   // the queue ticket dialog, made on first use
    std::unique_ptr<TListaPacServicosFin> m_listaFin;
    bool m_ativando = false;
};

// The form of the run, or null when none was opened yet.
TCad_Pacientes* Cad_Pacientes();
// Opens the form (created on first use, brought back maximised later);
// `voltar` is the opener's window name, written into w_Voltar unless null.
TCad_Pacientes* AbreCadPacientes(const QString& voltar = QString());

// The address of the last patient included in this run, copied by w_Copia.
struct EnderecoPaciente {
    QString endereco, bairro, cep, cidade, uf, telefone, celular;
};
extern EnderecoPaciente EnderecoAnterior;
