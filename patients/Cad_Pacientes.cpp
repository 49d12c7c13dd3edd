/*
 * Edits one patient's record in a window whose controls follow the shared patient dataset of
 * DadosPacientes. Signals of its data source refresh combos, check boxes, photo, colours and
 * button states; user input travels back through the edits' commit, the combos' own write routine
 * and the exit rules run by the event filter. The current insurer's flags decide which fields are
 * mandatory, both for the colours and for the post. Saving checks the data, posts, reopens on the
 * new key and may return to the window that asked for the patient. Code reading insurer flags
 * needs the insurer query positioned first.
 */
#include "patients/Cad_Pacientes.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <QtGui/QImage>
#include <QtGui/QKeySequence>
#include <QtGui/QColor>
#include <QtCore/QVariant>
#include <QtCore/QPair>
#include <QtCore/QSignalBlocker>
#include <QtCore/QBuffer>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>

#include "clinical_documents/BancoImagens.h"
#include "data/Acessos.h"
#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/DadosAgenda.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Navegacao.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "data/WhatsApp.h"
#include "lookups/ConsultaConvenio.h"
#include "lookups/ConsultaMedicos.h"
#include "patients/CEP.h"
#include "patients/Carteirinha.h"
#include "patients/ConsultaListaPac.h"
#include "patients/Etiquetas.h"
#include "patients/Etnia.h"
#include "patients/ExportaJSON.h"
#include "patients/FingerMao.h"
#include "patients/ListaPacServicosFin.h"
#include "patients/RegrasCadPaciente.h"
#include "patients/SenhaWeb.h"
#include "patients/UnirPacientes.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Document.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "platform/ui/WindowRegistry.h"
#include "patients/Cad_PacientesForm.h"
#include "ui_Cad_Pacientes.h"

// The address of the last new patient saved from this window. ActGravarExecute fills it, the
// w_Copia button copies it into the patient being inserted, and ativacao empties it.
EnderecoPaciente EnderecoAnterior;

namespace {

QPointer<TCad_Pacientes> cadPacInstancia;

// Tells whether the image bank has a named database behind it, so CarregaFoto can clear the photo
// without trying to open anything.
bool cadPacImagensConfiguradas(const TBancoImagens& banco)
{
    const db::Database* d = banco.Imag->database();
    return d && !d->databaseName().isEmpty();
}

// The photo window: one picture from the source, kept in the image bank as
// the owner's "FOTO" (it replaces the owner's previous photo). Its own bank
// frame, so that the documents page keeps the document kind the user chose.
bool cadPacFotografa(FonteImagem& fonte, const QString& indiceImagens, QWidget* janela)
{
    // The bank is opened before the picture is taken: without an open image table there would be
    // nowhere to store it. A cancelled or empty capture leaves the bank unchanged, and FOTO1Click
    // must select the kind before GravaImagem stores the picture.
    TBancoImagens fotografar;
    fotografar.AbreImagens(indiceImagens);
    if (!fotografar.Imag->active()) return false;
    const std::optional<QImage> imagem = fonte.captura(janela);
    if (!imagem || imagem->isNull()) return false;
    fotografar.FOTO1Click();
    return fotografar.GravaImagem(*imagem);
}

const QColor kCadPacNormal = ui::editFieldColor();
const QColor kCadPacFoco = ui::colorFromNumber(16248543);
constexpr quint32 kCadPacObrigatorio = 12367856;

// The insurer's mandatory flags, the patient column and the control of each.
struct CadPacObrigatorio {
    const char* flag;
    const char* coluna;
    const char* controle;
    bool corPeloValor;   // coloured only while empty (else always while mandatory)
};
// The flag is read from the current insurer's row, where "1" means mandatory. For example,
// PC_ENDERECO governs the column ENDERECO and the control w_ENDERECO. MudaCorObrigatorio uses the
// rows for colours; ActGravarExecute has its own list for what the post requires, so a new
// mandatory field belongs in both.
const CadPacObrigatorio kCadPacObrigatorios[] = {
    {"PC_ENDERECO", "ENDERECO", "w_ENDERECO", true},        {"PC_MATRICULA", "MATRICULA", "w_Matricula", true},
    {"PC_IDENTIDADE", "IDENTIDADE", "w_IDENTIDADE", true},  {"PC_NASC", "NASC", "w_NASC", true},
    {"PC_TRABALHO", "TRABALHO", "w_TRABALHO", false},       {"PC_NATURALIDADE", "NATURALIDADE", "w_NATURALIDADE", false},
    {"PC_PAI", "PAI", "w_PAI", true},                        {"PC_MAE", "MAE", "w_MAE", true},
    {"PC_SEXO", "SEXO", "w_Sexo", false},                    {"PC_A_CPF", "A_CPF", "w_CPF", false},
    {"PC_CEP", "CEP", "w_CEP", false},                       {"PC_BAIRRO", "BAIRRO", "w_Bairro", true},
    {"PC_CIDADE", "CIDADE", "w_Cidade", true},               {"PC_TELEFONE", "TELEFONE", "w_TELEFONE", false},
    {"PC_CELULAR", "CELULAR", "w_CELULAR", false},           {"PC_CIVIL", "CIVIL", "w_EstadoCivil", false},
    {"PC_COR", "COR", "w_Cor", false},                       {"PC_TRABALHO1", "TRABALHO1", "w_Trabalho1", false},
};

// Edits and the columns they show.
const struct {
    const char* controle;
    const char* campo;
} kCadPacEdits[] = {
    {"w_CodigoPac", "CODIGOPAC"}, {"w_Nome", "A_NOME"},          {"w_Segurado", "SEGURADO"},    {"DBEdit8", "CONVENIO"},
    {"w_Matricula", "MATRICULA"}, {"w_Apelido", "APELIDO"},      {"w_NASC", "NASC"},            {"w_IDENTIDADE", "IDENTIDADE"},
    {"w_RGOrgao", "RGORGAO"},     {"DBEdit47", "DATAEXPEDICAO"}, {"w_CPF", "A_CPF"},            {"w_PAI", "PAI"},
    {"w_MAE", "MAE"},             {"w_Conjuge", "CONJUGE"},      {"w_NATURALIDADE", "NATURALIDADE"}, {"w_TRABALHO", "TRABALHO"},
    {"w_Trabalho1", "TRABALHO1"}, {"w_Certidao", "CERTIDAONASC"}, {"DBEdit3", "DNV"},           {"DBEdit6", "SISPRENATAL"},
    {"w_ENDERECO", "ENDERECO"},   {"w_Numero", "NUMERO"},        {"w_Complemento", "COMPLEMENTO"}, {"w_CEP", "CEP"},
    {"w_TELEFONE", "TELEFONE"},   {"w_CELULAR", "CELULAR"},      {"w_TelefoneTrab", "TELEFONE3"}, {"w_mail", "EMAIL"},
    {"w_GAVETA", "GAVETA"},       {"w_GAVETA2", "GAVETA1"},      {"w_CONSULTA", "CONSULTA"},    {"DBEdit1", "PLANO"},
    {"DBEdit9", "VALIDADE"},      {"DBEdit10", "PRODUTO"},       {"w_MedResp", "A_MEDICOS"},    {"DBEdit50", "CARTAO"},
    {"w_Area", "AREA"},           {"w_MicroArea", "MICROAREA"},  {"DBEdit7", "PRONTUARIO"},     {"w_GrupoSangue", "SANGUE"},
    {"w_FatorSangue", "FATORRH"}, {"DBEdit2", "VALORCAUCAO"},    {"w_Corpo", "CORPO"},          {"w_NIPTITULAR", "NIPTITULAR"},
};

// FORMAPAGAMENTO stores the whole text, not just the code in front, so the spelling and the blanks
// here are data. Changing one, even the blank at the end of "J - Credito Antecipado ", leaves
// records already stored with the old text without a matching entry.
const char* const kCadPacFormas[] = {"1 - Dinheiro", "2 - Cheque", "3 -  Hipercard Débito", "7 - Débito Visa", "4 - Crédito Visa",
                                     "8 - Débito Master", "5 - Crédito Master", "6 - Hipercard Crédito", "9 - Outras Bandeiras Credito",
                                     "0 - Outras Bandeiras Débito", "A - Elo Credito", "B - Elo Debito", "C - Diners Club Credito",
                                     "D - Diners Club Débito", "E - American Express Credito", "F - American Express Débito",
                                     "G - Discover NetWork Credito", "H - Discover NetWork Débito", "I - Depósito/Transferência/Pix",
                                     "J - Credito Antecipado ", "Z - Nota Promissória"};

void cadPacPinta(QWidget* w, const QColor& cor)
{
    // Base and Button are both set because the helper serves line edits and combo boxes alike, and
    // styles may take a combo's background from either role.
    QPalette p = w->palette();
    p.setColor(QPalette::Base, cor);
    p.setColor(QPalette::Button, cor);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// A control whose property was not set gives 0, which the colouring reads as "not mandatory".
// mostraEstado leaves edits with the value 30 out of the lock.
int cadPacTag(QObject* o) { return o->property("Tag").toInt(); }

// Codes may arrive as floating-point values; going through qlonglong writes them without decimals
// or exponent, so 1234567.0 becomes "1234567". A null value gives "0".
QString cadPacCodigo(const QVariant& v) { return QString::number(static_cast<qlonglong>(v.toDouble())); }

}  // namespace

// Null while no such window exists or after it was destroyed.
TCad_Pacientes* Cad_Pacientes() { return cadPacInstancia; }

TCad_Pacientes* AbreCadPacientes(const QString& voltar)
{
    // The instance is held by a guarded pointer: a window that was destroyed
    // is made again instead of being used after it went.
    if (ui::MainFrame* mf = ui::MainFrame::find()) {
        QWidget* w = mf->openRegistered(QStringLiteral("TCad_Pacientes"));
        // The registry is asked first, so a window known there is opened its way; a new child is
        // made only when it returns nothing.
        if (!w) w = mf->openChild<TCad_Pacientes>();
        cadPacInstancia = qobject_cast<TCad_Pacientes*>(w);
    } else {
        // Without a main frame the window is a top-level one of its own, made once and raised on
        // later calls.
        if (!cadPacInstancia) cadPacInstancia = new TCad_Pacientes;
        cadPacInstancia->show();
        cadPacInstancia->raise();
    }
    // A null text leaves the caller's name as it was, while an empty but not null one clears it.
    // voltaAoChamador reads this name after a save or a cancel.
    if (!voltar.isNull() && cadPacInstancia) cadPacInstancia->w_Voltar->setText(voltar);
    return cadPacInstancia;
}

// Builds the form, takes over its controls, connects them and then applies parameters, access
// rights and installation type. The order matters: lists and satellite tables exist before the
// controls are bound to them, rights are read before the first mostraEstado, and the last patient
// is loaded when the signals are already connected.
TCad_Pacientes::TCad_Pacientes(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TCad_Pacientes>())
{
    cadPacientesMontaForm(*m_ui, this);
    // The help pages are opened by the main window's help menu; this window has none of its own.
    m_ui->BotaoAjuda->hide();
    cadPacInstancia = this;
    PageControl1 = m_ui->PageControl1;
    PageControl4 = m_ui->PageControl4;
    w_CodigoPac = m_ui->w_CodigoPac;
    w_Paciente = m_ui->w_Paciente;
    w_Nome = m_ui->w_Nome;
    w_Segurado = m_ui->w_Segurado;
    w_Convenio = m_ui->w_Convenio;
    DBEdit8 = m_ui->DBEdit8;
    w_Plano = m_ui->w_Plano;
    w_Matricula = m_ui->w_Matricula;
    w_NASC = m_ui->w_NASC;
    w_Sexo = m_ui->w_Sexo;
    w_IDENTIDADE = m_ui->w_IDENTIDADE;
    w_CPF = m_ui->w_CPF;
    w_PAI = m_ui->w_PAI;
    w_MAE = m_ui->w_MAE;
    w_ENDERECO = m_ui->w_ENDERECO;
    w_CEP = m_ui->w_CEP;
    w_TELEFONE = m_ui->w_TELEFONE;
    w_CELULAR = m_ui->w_CELULAR;
    w_TelefoneTrab = m_ui->w_TelefoneTrab;
    w_MedResp = m_ui->w_MedResp;
    w_EstadoCivil = m_ui->w_EstadoCivil;
    w_Cor = m_ui->w_Cor;
    w_UF = m_ui->w_UF;
    w_Cidade = m_ui->w_Cidade;
    w_Bairro = m_ui->w_Bairro;
    Incluir = m_ui->Incluir;
    Alterar = m_ui->Alterar;
    Confirmar = m_ui->Confirmar;
    NaoConfirmar = m_ui->NaoConfirmar;
    Excluir = m_ui->Excluir;
    w_Copia = m_ui->w_Copia;
    BitBtn18 = m_ui->BitBtn18;
    w_Voltar = m_ui->w_Voltar;
    AtitudeTomada = m_ui->AtitudeTomada;
    Estado = m_ui->Estado;
    Foto = m_ui->Foto;
    BancoImagensPac = m_ui->BancoImagensPac;
    BancoImagens1 = m_ui->BancoImagens1;
    // The data source belongs to the shared patient data, not to this window, so edits started
    // elsewhere on the same dataset show here too.
    DataSource = DadosPacientes()->xPaciente;

    // Makes an action whose shortcut works while the focus is inside this window. The handler runs
    // guarded, so an abort raised in a rule ends the command there.
    const auto acao = [this](const QString& texto, const QKeySequence& atalho, void (TCad_Pacientes::*fn)()) {
        auto* a = new QAction(texto, this);
        a->setShortcut(atalho);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, fn] { ui::runGuarded([this, fn] { (this->*fn)(); }); });
        return a;
    };
    ActIncluir = acao(QStringLiteral("Incluir"), QKeySequence(Qt::CTRL | Qt::Key_N), &TCad_Pacientes::ActIncluirExecute);
    ActEditar = acao(QStringLiteral("Alterar"), QKeySequence(Qt::CTRL | Qt::Key_E), &TCad_Pacientes::ActEditarExecute);
    ActGravar = acao(QStringLiteral("Gravar"), QKeySequence(Qt::CTRL | Qt::Key_G), &TCad_Pacientes::ActGravarExecute);
    ActCancelar = acao(QStringLiteral("Cancelar"), QKeySequence(Qt::Key_Escape), &TCad_Pacientes::ActCancelarExecute);
    // The buttons trigger the actions instead of calling the handlers, so button and shortcut
    // share one path.
    connect(Incluir, &QPushButton::clicked, ActIncluir, &QAction::trigger);
    connect(Alterar, &QPushButton::clicked, ActEditar, &QAction::trigger);
    connect(Confirmar, &QPushButton::clicked, ActGravar, &QAction::trigger);
    connect(NaoConfirmar, &QPushButton::clicked, ActCancelar, &QAction::trigger);
    connect(Excluir, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ExcluirClick(); }); });
    connect(BitBtn18, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn18Click(); }); });
    connect(m_ui->Button5, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Button5Click(); }); });
    // "Gerar Senha": the reception desk's queue ticket for the patient shown,
    // a dialog of the attendance windows reached through the registry.
    const ui::WindowRegistry::Factory guiche = ui::windowRegistry().factory(QStringLiteral("TGuiche"));
    // The button shows only when the attendance windows registered a factory for this dialog; the
    // factory is captured by value because it is used long after the constructor ends.
    m_ui->w_PreNatal1->setVisible(bool(guiche));
    connect(m_ui->w_PreNatal1, &QPushButton::clicked, this, [this, guiche] {
        ui::runGuarded([this, guiche] {
            // The dialog is made at the first click and reused afterwards. It is given this window
            // as parent, with its own window flags kept so that it stays a dialog instead of
            // becoming an embedded widget.
            if (!m_guiche) {
                m_guiche = qobject_cast<QDialog*>(guiche());
                if (!m_guiche) return;
                m_guiche->setParent(this, m_guiche->windowFlags() | Qt::Dialog);
            }
            m_guiche->exec();
        });
    });
    // A label has no double-click signal, so eventFilter watches the photo and opens the image
    // page.
    Foto->installEventFilter(this);
    connect(m_ui->SpeedButton8, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SpeedButton8Click(); }); });
    connect(m_ui->BitBtn11, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn11Click(); }); });
    // The patient list, without its include buttons, finds a patient by name or mother.
    const auto lista = [this] {
        ui::runGuarded([this] {
            // The list window is shared, so whatever another caller left in it is reset first: the
            // include buttons, the name-only mode and the initial key.
            TConsultaListaPac* l = ConsultaListaPac();
            l->BitBtn4->hide();
            l->btnIncluir->hide();
            l->IncluirSomenteNome = false;
            l->TeclaInicial.clear();
            l->ShowPaciente();
            MudaCorObrigatorio();
        });
    };
    connect(m_ui->BotaoNome, &QPushButton::clicked, this, lista);
    connect(m_ui->SpeedButton14, &QPushButton::clicked, this, lista);
    auto* f3 = new QAction(this);
    f3->setShortcut(QKeySequence(Qt::Key_F3));
    f3->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(f3);
    connect(f3, &QAction::triggered, this, [this, lista] {
        // F3 follows the button's state; mostraEstado enables that button while browsing, so the
        // list cannot replace a patient who is being edited.
        if (m_ui->BotaoNome->isEnabled()) lista();
    });
    // The four navigation buttons pass 1 to 4 to Navega, in the order Button1 to Button4; the
    // lambda captures the number by value before it is increased.
    int tag = 1;
    for (QPushButton* b : {m_ui->Button1, m_ui->Button2, m_ui->Button3, m_ui->Button4}) {
        connect(b, &QPushButton::clicked, this, [this, tag] {
            ui::runGuarded([this, tag] {
                Navega(tag);
            });
        });
        ++tag;
    }
    connect(w_Copia, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] {
            // The copy works on a patient being inserted and not on one being changed. The state
            // was kept as the combo's text, so left(2) turns "MG - MINAS GERAIS" into "MG".
            if (!inserindo()) return;
            regra::poe(paciente(), "ENDERECO", EnderecoAnterior.endereco.trimmed());
            regra::poe(paciente(), "BAIRRO", EnderecoAnterior.bairro.trimmed());
            regra::poe(paciente(), "CEP", EnderecoAnterior.cep.trimmed());
            regra::poe(paciente(), "CIDADE", EnderecoAnterior.cidade.trimmed());
            regra::poe(paciente(), "TELEFONE", EnderecoAnterior.telefone.trimmed());
            regra::poe(paciente(), "CELULAR", EnderecoAnterior.celular.trimmed());
            regra::poe(paciente(), "UF", EnderecoAnterior.uf.left(2));
        });
    });
    connect(m_ui->BotaoAlerta, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] {
            // The warning text goes into the field just before the post, because EditAviso is
            // filled by hand and has no data binding that would write it.
            if (editando() || inserindo()) {
                regra::poe(paciente(), "OBSERVACAOMED", m_ui->EditAviso->toPlainText());
                paciente()->post();
            }
        });
    });
    connect(m_ui->BitBtn8, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] {
            // The right is demanded before the edit starts; if it is refused, the guarded run ends
            // here and the record stays in browse.
            ExigeDireito(this, "ALTERAR");
            paciente()->edit();
            m_ui->EditAviso->setFocus();
        });
    });
    connect(m_ui->BitBtn10, &QPushButton::clicked, this, [] { ui::runGuarded([] { UnificarPacientes(); }); });
    connect(m_ui->BotaoAtertaCancela, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { paciente()->cancel(); }); });
    // Labels, envelope, identification sheet and export of the patient shown.
    connect(m_ui->w_Etiqueta, &QPushButton::clicked, this, [] { ui::runGuarded([] { etiquetas::w_EtiquetaClick(); }); });
    connect(m_ui->BitBtn5, &QPushButton::clicked, this,
            [this] { ui::runGuarded([this] { etiquetas::BitBtn5Click(w_Convenio->currentText()); }); });
    connect(m_ui->w_Etiqueta2, &QPushButton::clicked, this, [] { ui::runGuarded([] { etiquetas::w_Etiqueta2Click(); }); });
    connect(m_ui->w_Envelope, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { etiquetas::w_EnvelopeClick(this); }); });
    connect(m_ui->BitBtn9, &QPushButton::clicked, this, [] { ui::runGuarded([] { exportaJSON::BitBtn9Click(); }); });
    auto* imprimir = new QAction(QStringLiteral("Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("ActImprimir"));
    imprimir->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    // Unlike the editing shortcuts, this one and the finger search work from anywhere in the same
    // top-level window.
    imprimir->setShortcutContext(Qt::WindowShortcut);
    addAction(imprimir);
    connect(imprimir, &QAction::triggered, this, [this] { ui::runGuarded([this] { carteirinha::ActImprimir(false, this); }); });
    connect(m_ui->w_Cartao, &QPushButton::clicked, imprimir, &QAction::trigger);
    // Ethnicity while the patient is edited; the patient's fingers; Scroll
    // Lock finds the patient whose finger the reader identifies.
    connect(m_ui->SpeedButton9, &QPushButton::clicked, this, [] { ui::runGuarded([] { Etnia()->exec(); }); });
    connect(m_ui->sbDigital, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] {
            // Enrolling the patient's fingers changes his register.
            ExigeDireito(this, "ALTERAR");
            // The dialog is told the table and the patient's code before Atualiza, which is called
            // with both already set.
            TFormFinger dedos(this);
            dedos.Registro = campo("CODIGOPAC")->asString();
            dedos.Tabela = QStringLiteral("PACIENTE");
            dedos.Atualiza();
            dedos.exec();
        });
    });
    auto* digital = new QAction(this);
    digital->setObjectName(QStringLiteral("ActIdentificaDigital"));
    digital->setShortcut(QKeySequence(Qt::Key_ScrollLock));
    digital->setShortcutContext(Qt::WindowShortcut);
    addAction(digital);
    connect(digital, &QAction::triggered, this, [this] { ui::runGuarded([this] { IdentificaPacienteDigital(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) { ui::runGuarded([this, i] { abrePagina(i); }); });
    connect(PageControl4, &QTabWidget::currentChanged, this, [this](int) { ui::runGuarded([this] { abrePagina(PageControl1->currentIndex()); }); });

    // The name's first letter is capitalised as it is typed.
    connect(w_Nome, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.isEmpty() || t.at(0).isUpper()) return;
        const int pos = w_Nome->cursorPosition();
        const QSignalBlocker b(w_Nome);
        w_Nome->setText(t.at(0).toUpper() + t.mid(1));
        w_Nome->setCursorPosition(pos);
    });

    // The user who registered the patient and the last one who changed it
    // have no box: a required one missing is named as the audit names it.
    paciente()->addField(QStringLiteral("CODIGO"))->displayLabel = QStringLiteral("Responsável pela Inclusão");
    paciente()->addField(QStringLiteral("A_CODIGO1"))->displayLabel = QStringLiteral("Responsável pela Ultima Alteração");

    // criaListas comes before liga because ligaCombo shows the current value at once, which needs
    // the items, and because liga binds the grids to ContaCorrente and Germes, which are created
    // there.
    criaListas();
    criaSatelites();
    liga();
    ligaSatelites();
    ligaNavegacao();
    ligaEndereco();
    ligaCartao();
    ligaPopupBarra();

    // Creation: parameters, rights, colours, the last patient.
    EnderecoCEP = LeParametro(QStringLiteral("EnderecoCEP"));
    OcultaFichaClinicaCadPac = LeParametro(QStringLiteral("OcultaFichaClinicaCadPac")) == QLatin1String("S");
    if (LeParametro(QStringLiteral("EtiquetaProntuario")) == QLatin1String("S")) m_ui->w_Etiqueta2->setToolTip(QStringLiteral("Etiqueta Prontuário"));
    if (LeParametro(QStringLiteral("Acumpuntura")) == QLatin1String("S")) {
        m_ui->LabelApelido->setText(QStringLiteral("Indicação"));
        m_ui->CheckBox6->show();
    }
    w_UF->setEnabled(EnderecoCEP != QLatin1String("S"));
    w_Cidade->setEnabled(EnderecoCEP != QLatin1String("S"));
    xMudaCorPacDesat = LeParametro(QStringLiteral("MudaCorPacDesat"));
    // The fingerprint reader counts as present when the installation parameter is filled in and
    // the user's own settings say "S"; IniUsuario is tested first because it may be null.
    xLeitor = !LeParametro(QStringLiteral("LeitorBiométrico")).isEmpty() && Arquivos::IniUsuario &&
                      Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("leitordigital")) == QLatin1String("S")
                  ? QStringLiteral("S")
                  : QStringLiteral("N");
    m_ui->sbDigital->setVisible(xLeitor == QLatin1String("S"));
    // The right to change an existing patient's fixed data is asked first:
    // registering the window's own program leaves the access row on it.
    ui::runGuarded([this] {
        xblq = ChecaAcessoPrograma(QStringLiteral("Bloquear Dados Fixo do Paciente"), 0, 0, 0, QStringLiteral("P"));
        ChecaAcessoPrograma(QStringLiteral("Pacientes"), 0, 0, 0, QStringLiteral("F"));
    });
    xColor = ui::colorFromNumber(kCadPacObrigatorio);
    const int usuario = regrascadastro::usuarioLogado(*Dados());
    // User 1 is not restricted by the access row, so the three permissions keep the values they
    // were declared with. For others they come from the row the program check above left current.
    if (usuario != 1 && DadosUsuarios()->Acesso && DadosUsuarios()->Acesso->active() && !DadosUsuarios()->Acesso->isEmpty()) {
        PacPodeIncluir = regra::tx(DadosUsuarios()->Acesso, "INCLUIR") == QLatin1String("S");
        PacPodeAlterar = regra::tx(DadosUsuarios()->Acesso, "ALTERAR") == QLatin1String("S");
        PacPodeExcluir = regra::tx(DadosUsuarios()->Acesso, "EXCLUIR") == QLatin1String("S");
    }
    // Company type "4", the military installation, swaps labels and data group. The old record
    // number is considered only for the others, since it sits in the else branch.
    if (militar()) {
        m_ui->Label4->setText(QStringLiteral("NIP"));
        m_ui->Label6->setText(QStringLiteral("Mod. Atendim."));
        m_ui->GrupoMilitar->show();
        m_ui->GrupoOutros->hide();
    } else if (LeParametro(QStringLiteral("MostrarProntuarioAntigo")) == QLatin1String("S")) {
        m_ui->Label130->show();
        m_ui->DBEdit7->show();
        if (auto* b = findChild<QPushButton*>(QStringLiteral("SpeedButton20"))) b->show();
    }
    // Until an insurer's flags are applied, these controls count as mandatory and PintaCampos
    // colours them while empty. MudaCorObrigatorio later resets the mark for those in its table;
    // DBComboBox25, w_UF, w_TelefoneTrab and DBEdit9 are not in it and keep the 1.
    for (const char* nome : {"w_IDENTIDADE", "w_TRABALHO", "w_EstadoCivil", "w_Cor", "DBComboBox25", "w_ENDERECO", "w_CEP", "w_TELEFONE",
                             "w_CELULAR", "w_Cidade", "w_UF", "w_TelefoneTrab", "w_Bairro", "DBEdit9"})
        if (QWidget* w = findChild<QWidget*>(QLatin1String(nome))) w->setProperty("Tag", 1);
    // Family-health data for the public-system companies; the card number
    // for the public system only with the national card.
    const QString tipoEmp = tipoEmpresa();
    const bool saudeFamilia = tipoEmp == QLatin1String("0") || tipoEmp == QLatin1String("3");
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->w_bolsafamilia, m_ui->w_Area, m_ui->w_MicroArea, m_ui->LabelArea, m_ui->LabelMicro})
        w->setVisible(saudeFamilia);
    // The parameter swaps two panels: with "S" the other-information group goes and the panel with
    // the registration data takes its place.
    if (!militar()) {
        const bool semOutras = LeParametro(QStringLiteral("NaoExibirOutrasInformacoes")) == QLatin1String("S");
        m_ui->GrupoOutros->setVisible(!semOutras);
        m_ui->PanelCadastradoEm->setVisible(semOutras);
    }
    if (tipoEmp == QLatin1String("3") && !ChaveInstalacao(QStringLiteral("InstalacaoCartaoNacional"))) {
        m_ui->LabelCartao->hide();
        m_ui->DBEdit50->hide();
    }
    // The card's issue date, in the card-issuing installation only.
    {
        auto* rotulo = new QLabel(QStringLiteral("Emissão Cartão"));
        rotulo->setObjectName(QStringLiteral("LabelZELT"));
        auto* data = new QLabel;
        data->setObjectName(QStringLiteral("DBTextZELT"));
        auto* grade = qobject_cast<QGridLayout*>(m_ui->GrupoOutros->layout());
        // rowCount is the first row after the existing ones, so the two labels are added below the
        // form's own fields.
        const int linha = grade ? grade->rowCount() : 0;
        if (grade) {
            grade->addWidget(rotulo, linha, 0);
            grade->addWidget(data, linha, 1);
        }
        const bool emissora = ChaveInstalacao(QStringLiteral("InstalacaoEmissoraCartao"));
        rotulo->setVisible(emissora);
        data->setVisible(emissora);
        // The label is not a bound control, so the date is written again at each record change and
        // emptied when there is no patient. Using the label as the context ends the connection
        // with it.
        connect(DataSource, &db::DataSource::recordChanged, data, [this, data] {
            const bool tem = paciente()->active() && !paciente()->isEmpty();
            data->setText(tem ? campo("DATA_EMISSAO_CARTAO")->asDate().toString(QStringLiteral("dd/MM/yyyy")) : QString());
        });
    }
    for (QLabel* t : {m_ui->TituloTabProcedimentos, m_ui->TituloInternamentos, m_ui->TituloFicha, m_ui->TituloTabAutorizacoes, m_ui->TituloTabFamilia,
                      m_ui->TituloTabAlergias, m_ui->TituloTabCCIH, m_ui->TituloTabConta}) {
        ui::paintTitle(t, Dados()->CorTitulo);
        t->setAutoFillBackground(true);
    }
    ui::paintTitle(m_ui->PanelTopo, Dados()->CorTitulo);
    // The plan query is opened after the patient: mostraRegistro refills the plan combo only when
    // ConvPlano is already open, so the call at the end of the constructor does the first fill.
    ui::runGuarded([this] {
        ultimoPaciente(500);
        ConvPlano->open();
    });
    mostraEstado();
    mostraRegistro();
}

TCad_Pacientes::~TCad_Pacientes() = default;

// The dataset is owned by DadosPacientes and shared, so its state has to be asked for at the
// moment of use rather than remembered here.
db::DataSet* TCad_Pacientes::paciente() const { return DadosPacientes()->Paciente; }
db::Field* TCad_Pacientes::campo(const char* nome) const { return paciente()->fieldByName(QLatin1String(nome)); }
bool TCad_Pacientes::editando() const { return paciente()->state() == db::State::Edit; }
bool TCad_Pacientes::inserindo() const { return paciente()->state() == db::State::Insert; }

bool TCad_Pacientes::pacienteGravado(const QString& acao) const
{
    // An unsaved patient is refused first, then an empty dataset. `acao` completes the sentence
    // shown to the user: with "lançar os seus germes" it reads "Escolha um paciente antes de
    // lançar os seus germes."
    if (!ui::requireSaved(paciente(), QStringLiteral("o paciente"), acao)) return false;
    if (paciente()->active() && !paciente()->isEmpty()) return true;
    ui::information(QStringLiteral("Escolha um paciente antes de %1.").arg(acao));
    return false;
}
// The window branches on this text: "4" is the military installation, "0" and "3" get the
// family-health fields and the numbered colour codes, and "3" also wants digits only in the
// registration number.
QString TCad_Pacientes::tipoEmpresa() const { return regra::txAberto(DadosEmpresa()->Empresas, "TIPOEMPRESA").trimmed(); }
bool TCad_Pacientes::militar() const { return tipoEmpresa() == QLatin1String("4"); }

void TCad_Pacientes::criaListas()
{
    // Creates the queries behind the window and fills the combo boxes. It runs once, before
    // anything is bound, and the patient's own lists stay closed until abrePagina opens the one
    // whose tab is shown.
    ConvPlano = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    ConvPlano->setSql(QStringList{QStringLiteral("select codigo, descricao, observacao from convplano"),
                                  QStringLiteral("where convenio = :convenio")});
    // Parameter 0 is a placeholder for the first open; mostraRegistro puts the patient's insurer
    // here and reopens the query.
    ConvPlano->setParam(QStringLiteral("convenio"), 0);

    // The patient's own lists, opened while their page is shown.
    ContaCorrente = new db::DataSet(SGBD()->Fatura, SGBD()->TransFatura, this);
    ContaCorrente->setSql(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM PACIENTE_CC"),
                                      QStringLiteral("WHERE CODIGOPAC = :CODIGOPAC"), QStringLiteral("ORDER BY DATA"), QStringLiteral("DESC")});
    ContaCorrente->setInsertSql(QStringLiteral("INSERT INTO PACIENTE_CC (CODIGOPAC, DATA, FORMAPAGTO, VALOR, USER1, DATAUSER1, IP1, VERSAO1) "
                                               "VALUES (:CODIGOPAC, :DATA, :FORMAPAGTO, :VALOR, :USER1, :DATAUSER1, :IP1, :VERSAO1)"));
    ContaCorrente->setModifySql(QStringLiteral("UPDATE PACIENTE_CC SET DATA = :DATA, FORMAPAGTO = :FORMAPAGTO, VALOR = :VALOR WHERE INDICE = :OLD_INDICE"));
    ContaCorrente->setDeleteSql(QStringLiteral("DELETE FROM PACIENTE_CC WHERE INDICE = :OLD_INDICE"));
    // The table's trigger draws the key at the insert; the number shown before is a preview.
    ContaCorrente->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_PACIENTE_CC"), 1, db::DataSet::GeneratorField::Apply::OnServer};
    // Fills the new row's owner, date and stamps. INDICE is for display until the row is stored:
    // the insert statement does not send it. The patient's code comes from the shared dataset, so
    // the patient must be saved before, which pacienteGravado ensures for the button.
    ContaCorrente->afterInsert = [](db::DataSet& ds) {
        regra::poe(&ds, "INDICE", ProximoCodigo(QStringLiteral("GEN_PACIENTE_CC")));
        regra::poe(&ds, "CODIGOPAC", DadosPacientes()->Paciente->fieldByName(QStringLiteral("CODIGOPAC"))->value());
        regra::poe(&ds, "DATA", QDate::currentDate());
        regra::poe(&ds, "USER1", regrascadastro::usuarioLogado(*Dados()));
        regra::poe(&ds, "DATAUSER1", QDateTime::currentDateTime());
        regra::poe(&ds, "IP1", Arquivos::IPEstacao);
        regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema);
    };
    ContaCorrente->beforePost = [](db::DataSet& ds) {
        // A payment without a value is stopped before it reaches the database; the abort leaves
        // the row in its editing state so the value can still be typed.
        if (ds.fieldByName(QStringLiteral("VALOR"))->isNull()) {
            ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Campo de preenchimento obrigatório: Valor"));
            db::abort();
        }
    };

    Germes = new db::DataSet(SGBD()->Fatura, SGBD()->TransFatura, this);
    // BACTERIA comes from the joined table and is there for the grid; the insert and update
    // statements leave it out and store the code GERME.
    Germes->setSql(QStringList{QStringLiteral("Select p.INDICE, p.CODIGOPAC, p.GERME, G.BACTERIA, p.USER1, p.USER2, p.IP, p.IP1, p.VERSAO, "
                                              "p.DATAUSER1, p.VERSAO1, p.DATUSER2, p.DATA"),
                               QStringLiteral("from PACIENTEGERME p"), QStringLiteral("LEFT JOIN LAUDOBACTERIA G ON (G.INDICE=P.GERME)"),
                               QStringLiteral("WHERE P.CODIGOPAC=:CODIGOPAC")});
    Germes->setInsertSql(QStringLiteral("INSERT INTO PACIENTEGERME (INDICE, CODIGOPAC, GERME, DATA, USER1, IP, VERSAO, DATAUSER1) "
                                        "VALUES (:INDICE, :CODIGOPAC, :GERME, :DATA, :USER1, :IP, :VERSAO, :DATAUSER1)"));
    Germes->setModifySql(QStringLiteral("UPDATE PACIENTEGERME SET GERME = :GERME, DATA = :DATA, USER2 = :USER2, IP1 = :IP1, "
                                        "VERSAO1 = :VERSAO1, DATUSER2 = :DATUSER2 WHERE INDICE = :OLD_INDICE"));
    Germes->setDeleteSql(QStringLiteral("DELETE FROM PACIENTEGERME WHERE INDICE = :OLD_INDICE"));
    Germes->afterInsert = [](db::DataSet& ds) {
        regra::poe(&ds, "INDICE", 0);
        regra::poe(&ds, "CODIGOPAC", DadosPacientes()->Paciente->fieldByName(QStringLiteral("CODIGOPAC"))->value());
        regra::poe(&ds, "DATA", QDate::currentDate());
        regra::poe(&ds, "USER1", regrascadastro::usuarioLogado(*Dados()));
        regra::poe(&ds, "DATAUSER1", QDateTime::currentDateTime());
        regra::poe(&ds, "IP", Arquivos::IPEstacao);
        regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema);
    };
    // A change is stamped in its own columns (USER2, DATUSER2, IP1, VERSAO1), so the stamps of who
    // included the row survive; the update statement writes this second set and not the first.
    Germes->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "USER2", regrascadastro::usuarioLogado(*Dados()));
        regra::poe(&ds, "DATUSER2", QDateTime::currentDateTime());
        regra::poe(&ds, "IP1", Arquivos::IPEstacao);
        regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema);
    };
    // A germ code is looked up as it is entered. An unknown one is refused with the abort; a known
    // one also fills the name, so the grid shows it before the row is saved and read again. A null
    // code passes without a lookup.
    Germes->addField(QStringLiteral("GERME"))->onValidate = [](db::Field& f) {
        if (f.isNull()) return;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("SELECT BACTERIA FROM LAUDOBACTERIA"), QStringLiteral("WHERE INDICE = :INDICE")});
        q.setParam(QStringLiteral("INDICE"), f.asInteger());
        q.open();
        if (q.isEmpty()) {
            ui::showMessage(ui::MsgKind::Error, QStringLiteral("Germe não Cadastrado"));
            db::abort();
        }
        regra::poe(f.dataSet(), "BACTERIA", q.fieldByName(QStringLiteral("BACTERIA"))->asString());
    };
    // After a post or a delete the list is committed and read again.
    for (db::DataSet* lista : {ContaCorrente, Germes}) {
        // The commit comes first so the change is kept whatever happens to the patient's record.
        // The position is taken before the close, since reopening starts again at the first row;
        // the reopened rows carry what the server filled in, such as the account entry's key.
        const auto grava = [](db::DataSet& ds) {
            SGBD()->TransFatura->commitRetaining();
            const db::Bookmark b = ds.bookmark();
            ds.close();
            ds.open();
            ds.gotoBookmark(b);
        };
        lista->afterPost = grava;
        lista->afterDelete = grava;
    }

    // The entry's data is what gets stored. With a code length of 1, "2 - Casado(a)" stores "2";
    // with 0 the whole text is both shown and stored.
    const auto preenche = [](QComboBox* c, const QStringList& itens, int tamanhoCodigo) {
        c->clear();
        for (const QString& i : itens) c->addItem(i, tamanhoCodigo > 0 ? i.left(tamanhoCodigo).trimmed() : i);
    };
    preenche(w_Sexo, {QStringLiteral("M"), QStringLiteral("F")}, 1);
    preenche(w_EstadoCivil, {QStringLiteral("1 - Solteiro(a)"), QStringLiteral("2 - Casado(a)"), QStringLiteral("3 - Viuvo(a)"),
                             QStringLiteral("4 - Separação Judicial"), QStringLiteral("5 - Outros")}, 1);
    preenche(m_ui->w_Escolaridade, {QStringLiteral("Analfabeto"), QStringLiteral("1º Grau Incompleto"), QStringLiteral("1º Grau Completo"),
                                    QStringLiteral("2º Grau Incompleto"), QStringLiteral("2º Grau Completo"),
                                    QStringLiteral("3º Grau Incompleto"), QStringLiteral("3º Grau Completo")}, 0);
    preenche(m_ui->DBComboBox1, {QStringLiteral("1 - Autonomo"), QStringLiteral("2 - Desempregado"), QStringLiteral("3 - Aposentado"),
                                 QStringLiteral("4 - Não Segurado"), QStringLiteral("5 - Empregado"), QStringLiteral("6 - Empregador")}, 0);
    QStringList formas;
    for (const char* f : kCadPacFormas) formas << QString::fromUtf8(f);
    preenche(m_ui->DBComboBox2, formas, 0);
    // Colour or race: the codes of the public-health lists, or the old letters.
    w_Cor->clear();
    // The company type chooses which codes can be picked; the second list keeps the others
    // readable.
    const QString tipo = tipoEmpresa();
    const QList<QPair<QString, QString>> cores =
        tipo == QLatin1String("0") || tipo == QLatin1String("3")
            ? QList<QPair<QString, QString>>{{"1", "1-BRANCA"}, {"2", "2-PRETA"}, {"3", "3-PARDA"}, {"4", "4-AMARELA"},
                                             {"5", "5-INDIGENA"}, {"P", "PARDO"},   {"B", "BRANCO"},  {"N", "NEGRO"}}
            : QList<QPair<QString, QString>>{{" ", " "}, {"P", "PARDO"}, {"B", "BRANCO"}, {"N", "NEGRO"}, {"A", "AMARELA"}, {"I", "INDIGENA"}};
    for (const auto& c : cores) w_Cor->addItem(c.second, c.first);
    // Codes stored by another installation or an older list still show,
    // without being offered.
    const QList<QPair<QString, QString>> guardadas{
        {"P", "PARDO"},    {"B", "BRANCO"},     {"N", "NEGRO"},         {"A", "AMARELA"},   {"I", "INDIGINA"},
        {"S", "SEM INFORMACAO"}, {"1", "1-BRANCA"}, {"2", "2-PRETA"}, {"3", "3-PARDA"}, {"4", "4-AMARELA"},
        {"5", "5-INDIGENA"}, {"9", "9-SEM INFORMAÇÃO"}};
    auto* listaCores = qobject_cast<QListView*>(w_Cor->view());
    auto* modeloCores = qobject_cast<QStandardItemModel*>(w_Cor->model());
    // Codes already offered are skipped. For company type "0" the codes A, I, S and 9 are added
    // here, so a stored "A" shows AMARELA. The row is hidden in the list and its item disabled as
    // well, so that it cannot be chosen with the keyboard either.
    for (const auto& c : guardadas) {
        if (w_Cor->findData(c.first) >= 0) continue;
        w_Cor->addItem(c.second, c.first);
        if (listaCores) listaCores->setRowHidden(w_Cor->count() - 1, true);
        if (modeloCores) modeloCores->item(w_Cor->count() - 1)->setEnabled(false);
    }

    // The tables are read in one guarded run: an error is reported and ends the filling at that
    // point, while the window itself still opens.
    ui::runGuarded([this] {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT UFSIGLA, UFNOME FROM CADUF ORDER BY UFSIGLA"));
        q.open();
        for (; !q.eof(); q.next()) {
            const QString uf = q.fieldByName(QStringLiteral("UFSIGLA"))->asString().trimmed();
            w_UF->addItem(uf + QStringLiteral(" - ") + q.fieldByName(QStringLiteral("UFNOME"))->asString().trimmed(), uf);
            m_ui->DBComboBox25->addItem(uf, uf);
        }
        // OT is not read from the state table; it is added for identity documents issued outside
        // it, and w_UF, the address state, does not get it.
        m_ui->DBComboBox25->addItem(QStringLiteral("OT OUTROS"), QStringLiteral("OT"));

        db::Query c(SGBD()->Fatura, SGBD()->TransFatura);
        c.setSql(QStringLiteral("SELECT CONVENIO, A_NOME FROM CONVENIO ORDER BY A_NOME"));
        c.open();
        for (; !c.eof(); c.next())
            w_Convenio->addItem(c.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed() + QStringLiteral(" - ") +
                                    c.fieldByName(QStringLiteral("CONVENIO"))->asString(),
                                c.fieldByName(QStringLiteral("CONVENIO"))->asString());

        db::Query n(SGBD()->Fatura, SGBD()->TransFatura);
        // Codes below 100 get one "0" in front to match what the patient's column holds: 10
        // becomes "010", and 105 stays "105".
        n.setSql(QStringList{QStringLiteral("SELECT"), QStringLiteral("CASE "),
                             QStringLiteral("   WHEN (CODIGO< 100) THEN '0' || CAST(CODIGO AS VARCHAR(10))"),
                             QStringLiteral("   ELSE CAST(CODIGO AS VARCHAR(10))"), QStringLiteral("END AS INDICE,"), QStringLiteral("NOME"),
                             QStringLiteral("FROM NACIONALIDADE"), QStringLiteral("ORDER BY NOME")});
        n.open();
        QComboBox* nac = m_ui->w_Nascionalidade;
        for (; !n.eof(); n.next())
            nac->addItem(n.fieldByName(QStringLiteral("NOME"))->asString().trimmed(), n.fieldByName(QStringLiteral("INDICE"))->asString().trimmed());
        // Code "010" must be in the list even if the table lacks it: the mandatory CPF and the
        // identity label depend on that value.
        if (nac->findData(QStringLiteral("010")) < 0) nac->addItem(QStringLiteral("BRASILEIRO"), QStringLiteral("010"));

        db::Query p(SGBD()->Fatura, SGBD()->TransFatura);
        p.setSql(QStringLiteral("select * from parentesco order by nome"));
        p.open();
        for (; !p.eof(); p.next())
            m_ui->DBLookupComboBox1->addItem(p.fieldByName(QStringLiteral("NOME"))->asString().trimmed(), p.fieldByName(QStringLiteral("CODIGO"))->asString());
    });
}

// Binds a combo to one patient column in both directions. `mostra` copies the field to the combo
// on record, state and field changes; `grava` writes the user's choice back. With textoLivre the
// typed text itself is the value, otherwise the data behind the chosen entry is.
void TCad_Pacientes::ligaCombo(QComboBox* combo, const QString& nomeCampo, bool textoLivre)
{
    // mostraEstado recognises the patient's combos by this property when it applies the lock of
    // the fixed data.
    combo->setProperty("campoPaciente", nomeCampo);
    // A required field left empty is named by this combo's label and the cursor goes here.
    ui::markFieldControl(combo, DataSource, nomeCampo);
    const auto mostra = [this, combo, nomeCampo, textoLivre] {
        db::Field* f = paciente()->active() ? paciente()->findField(nomeCampo) : nullptr;
        // Showing a value must not look like a choice by the user, so the combo's signals are
        // blocked while it is set.
        const QSignalBlocker b(combo);
        if (!f) {
            combo->setCurrentIndex(-1);
            return;
        }
        const QString v = f->asString().trimmed();
        if (textoLivre) {
            combo->setEditText(f->asString());
            return;
        }
        // The trimmed value is tried first, for columns padded with blanks. The second try uses
        // the text as stored: "J - Credito Antecipado " ends in a blank, so only the untrimmed
        // text finds it. A value that matches neither gives -1 and the combo shows nothing
        // selected.
        int i = combo->findData(v);
        if (i < 0 && !v.isEmpty()) i = combo->findData(f->asString());
        combo->setCurrentIndex(i);
    };
    connect(DataSource, &db::DataSource::recordChanged, combo, mostra);
    connect(DataSource, &db::DataSource::stateChanged, combo, mostra);
    connect(DataSource, &db::DataSource::fieldChanged, combo, [mostra, nomeCampo](db::Field* f) {
        // A change reported without a field may concern this column too, so it refreshes the combo
        // as well.
        if (!f || f->fieldName().compare(nomeCampo, Qt::CaseInsensitive) == 0) mostra();
    });
    const auto grava = [this, nomeCampo, mostra](const QVariant& valor) {
        // Choosing an entry while browsing starts an edit, if the user may change patients. When
        // the right is missing or the field refuses the value, the run fails and the combo goes
        // back to what the record holds.
        const bool ok = ui::runGuarded([&] {
            db::DataSet* ds = paciente();
            if (ds->state() == db::State::Browse) {
                if (!PacPodeAlterar) db::abort();
                ds->edit();
            }
            ds->fieldByName(nomeCampo)->setValue(valor);
        });
        if (!ok) mostra();
    };
    if (textoLivre) {
        connect(combo->lineEdit(), &QLineEdit::editingFinished, combo, [combo, grava, this, nomeCampo] {
            // The text is compared first, because editingFinished also comes when the box is
            // merely left; without the test, passing through it would put the record into edit.
            db::Field* f = paciente()->active() ? paciente()->findField(nomeCampo) : nullptr;
            if (f && f->asString() != combo->currentText()) grava(combo->currentText());
        });
        connect(combo, &QComboBox::activated, combo, [combo, grava] { grava(combo->currentText()); });
    } else {
        // activated is sent for the user's choices and not when code sets the index, so `mostra`
        // cannot trigger a write.
        connect(combo, &QComboBox::activated, combo, [combo, grava](int i) { grava(combo->itemData(i)); });
    }
    combo->installEventFilter(this);
    // The first display is done by hand, since a record may already be open when the combo is
    // bound.
    mostra();
}

void TCad_Pacientes::liga()
{
    for (const auto& e : kCadPacEdits) {
        auto* ed = findChild<ui::DBEdit*>(QLatin1String(e.controle));
        if (!ed) continue;
        ed->setDataSource(DataSource);
        ed->setDataField(QLatin1String(e.campo));
        // The filter gives the edit its focus colour, commits the text when the edit is left and
        // then runs the field's exit rule.
        ed->installEventFilter(this);
    }
    w_CodigoPac->setReadOnly(true);
    w_NASC->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    // A landline stored with its ten digits shows without a gap at the end.
    for (ui::DBEdit* f : {w_TELEFONE, w_CELULAR, w_TelefoneTrab}) f->setEditMaskFor(core::MascaraTelefone);
    // The CPF is typed with its points and dash and stored as its digits.
    w_CPF->setEditMask(QStringLiteral("!999.999.999-99;0;_"));
    // So is the CEP, with its dash.
    w_CEP->setEditMask(QStringLiteral("!99999-999;0;_"));
    m_ui->w_Numero->setMaxLength(15);
    m_ui->w_Complemento->setMaxLength(15);
    ligaCombo(w_Convenio, QStringLiteral("CONVENIO"));
    ligaCombo(w_Plano, QStringLiteral("CONVPLANO"));
    ligaCombo(w_Sexo, QStringLiteral("SEXO"));
    ligaCombo(m_ui->w_Nascionalidade, QStringLiteral("NACIONALIDADE"));
    ligaCombo(m_ui->DBComboBox25, QStringLiteral("RGUF"));
    ligaCombo(w_EstadoCivil, QStringLiteral("CIVIL"));
    ligaCombo(w_Cor, QStringLiteral("COR"));
    ligaCombo(m_ui->w_Escolaridade, QStringLiteral("ESCOLARIDADE"));
    ligaCombo(w_UF, QStringLiteral("UF"));
    ligaCombo(w_Cidade, QStringLiteral("CIDADE"), true);
    ligaCombo(w_Bairro, QStringLiteral("BAIRRO"), true);
    ligaCombo(m_ui->DBComboBox1, QStringLiteral("PREVIDENCIA"));
    ligaCombo(m_ui->DBComboBox2, QStringLiteral("FORMAPAGAMENTO"));
    ligaCombo(m_ui->DBLookupComboBox1, QStringLiteral("PARENTE"));

    // Check boxes store "S"/"N".
    const struct {
        QCheckBox* caixa;
        const char* campo;
    } caixas[] = {{w_Paciente, "ATIVO"}, {m_ui->DBCheckBox1, "VACINA"}, {m_ui->DBCheckBox2, "FQESCOLAR"}, {m_ui->w_bolsafamilia, "BOLSAFAMILIA"}};
    // Anything but "S", null included, shows as unchecked. Like the combos, a click while browsing
    // starts an edit when the user may change patients.
    for (const auto& c : caixas) {
        QCheckBox* caixa = c.caixa;
        const QString nome = QLatin1String(c.campo);
        const auto mostra = [this, caixa, nome] {
            const QSignalBlocker b(caixa);
            db::Field* f = paciente()->active() ? paciente()->findField(nome) : nullptr;
            caixa->setChecked(f && f->asString() == QLatin1String("S"));
        };
        connect(DataSource, &db::DataSource::recordChanged, caixa, mostra);
        connect(DataSource, &db::DataSource::fieldChanged, caixa, mostra);
        connect(caixa, &QCheckBox::clicked, caixa, [this, nome, mostra](bool marcado) {
            // Qt has already changed the tick when clicked arrives, so a refused write has to draw
            // the box again from the field.
            if (!ui::runGuarded([&] {
                    if (paciente()->state() == db::State::Browse) {
                        if (!PacPodeAlterar) db::abort();
                        paciente()->edit();
                    }
                    paciente()->fieldByName(nome)->setValue(marcado ? QStringLiteral("S") : QStringLiteral("N"));
                }))
                mostra();
        });
        mostra();
    }
    // The notes are written when the memo is left.
    auto* memo = m_ui->DBMemo1;
    connect(DataSource, &db::DataSource::recordChanged, memo, [this, memo] {
        // Both texts are loaded with signals blocked on the notes memo. DBMemo1 is written back
        // when it loses the focus or at the save, EditAviso by its own button.
        const QSignalBlocker b(memo);
        memo->setPlainText(paciente()->active() && !paciente()->isEmpty() ? campo("OBSERVACAO")->asString() : QString());
        m_ui->EditAviso->setPlainText(paciente()->active() && !paciente()->isEmpty() ? campo("OBSERVACAOMED")->asString() : QString());
    });
    memo->installEventFilter(this);

    auto* fonteConta = new db::DataSource(ContaCorrente, this);
    m_ui->DBGridConta->setDataSource(fonteConta);
    m_ui->DBGridConta->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 90},
                                   {QStringLiteral("FORMAPAGTO"), QStringLiteral("Forma de Pagamento"), 220},
                                   {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100},
                                   {QStringLiteral("USER1"), QStringLiteral("Usuário"), 70},
                                   {QStringLiteral("DATAUSER1"), QStringLiteral("Incluído em"), 150}});
    auto* fonteGermes = new db::DataSource(Germes, this);
    m_ui->DBGridGermes->setDataSource(fonteGermes);
    m_ui->DBGridGermes->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 90},
                                    {QStringLiteral("GERME"), QStringLiteral("Cod. Germe"), 90},
                                    {QStringLiteral("BACTERIA"), QStringLiteral("Descrição do Germe"), 400}});
    // The list is opened through abrePagina if it is closed. That opens only the list whose tab is
    // shown, so the state is tested again before the append.
    const auto incluiEm = [this](db::DataSet* lista, const QString& acao) {
        ui::runGuarded([this, lista, acao] {
            if (!pacienteGravado(acao)) return;
            if (!lista->active()) abrePagina(PageControl1->currentIndex());
            if (lista->active()) lista->append();
        });
    };
    const auto gravaEm = [this](db::DataSet* lista, const QString& acao) {
        ui::runGuarded([this, lista, acao] {
            if (!pacienteGravado(acao)) return;
            // Saving with nothing being edited does nothing, so a second click cannot post twice.
            if (lista->state() == db::State::Edit || lista->state() == db::State::Insert) lista->post();
        });
    };
    const QString conta = QStringLiteral("lançar na sua conta-corrente"), germes = QStringLiteral("lançar os seus germes");
    connect(m_ui->IncluirConta, &QPushButton::clicked, this, [incluiEm, this, conta] { incluiEm(ContaCorrente, conta); });
    connect(m_ui->GravarConta, &QPushButton::clicked, this, [gravaEm, this, conta] { gravaEm(ContaCorrente, conta); });
    connect(m_ui->IncluirGerme, &QPushButton::clicked, this, [incluiEm, this, germes] { incluiEm(Germes, germes); });
    connect(m_ui->GravarGerme, &QPushButton::clicked, this, [gravaEm, this, germes] { gravaEm(Germes, germes); });
    connect(m_ui->ExcluirGerme, &QPushButton::clicked, this, [this, germes] {
        ui::runGuarded([this, germes] {
            if (!pacienteGravado(germes)) return;
            // The deletion is committed and the list read again by the afterDelete handler set in
            // criaListas.
            if (Germes->active() && !Germes->isEmpty() &&
                ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Buttons::YesNo) == ui::Answer::Yes)
                Germes->remove();
        });
    });
    connect(DataSource, &db::DataSource::recordChanged, this, [this] {
        // When another patient comes up while the services page is visible, its lists are read
        // again for him; on other pages they wait until the page is opened.
        if (PageControl1->currentWidget() == m_ui->Tela2) ui::runGuarded([this] { abrePagina(PageControl1->currentIndex()); });
    });

    connect(DataSource, &db::DataSource::stateChanged, this, [this] { mostraEstado(); });
    connect(DataSource, &db::DataSource::recordChanged, this, [this] {
        mostraEstado();
        mostraRegistro();
    });
    connect(DataSource, &db::DataSource::fieldChanged, this, [this](db::Field* f) {
        // The insurer carries the mandatory flags and the nationality decides about the CPF, so a
        // change in either repositions the insurer and repaints the fields at once.
        if (f && (f->fieldName() == QLatin1String("CONVENIO") || f->fieldName() == QLatin1String("NACIONALIDADE"))) {
            ui::runGuarded([this] {
                posicionaConvenio();
                MudaCorObrigatorio();
            });
        }
    });
}

// Derives what can be clicked and typed from the dataset's state and the user's rights. It runs at
// state and record changes, so anything it enables or locks must be decided here to last.
void TCad_Pacientes::mostraEstado()
{
    const db::State st = paciente()->state();
    const bool navegando = st == db::State::Browse;
    const bool alterando = st == db::State::Edit || st == db::State::Insert;
    m_ui->EditAviso->setReadOnly(navegando);
    m_ui->BitBtn8->setEnabled(navegando && PacPodeAlterar);
    w_Copia->setEnabled(st == db::State::Insert);
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->BotaoCodigo, m_ui->BotaoNome, m_ui->SpeedButton5, m_ui->SpeedButton6,
                                                      m_ui->SpeedButton7, m_ui->Button1, m_ui->Button2, m_ui->Button3, m_ui->Button4})
        w->setEnabled(navegando);
    Incluir->setEnabled(navegando && PacPodeIncluir);
    Alterar->setEnabled(navegando && PacPodeAlterar);
    Excluir->setEnabled(navegando && PacPodeExcluir);
    // The actions copy the buttons' state, so Ctrl+N and Ctrl+E obey the same rights as the mouse.
    ActIncluir->setEnabled(Incluir->isEnabled());
    ActEditar->setEnabled(Alterar->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{Confirmar, NaoConfirmar, m_ui->BotaoAlerta, m_ui->BotaoAtertaCancela,
                                                      m_ui->SpeedButton11, m_ui->SpeedButton9})
        w->setEnabled(alterando);
    Estado->setText(ui::RecordWindow::statusText(st));

    // The lock of the fixed data: an existing patient's identity data stay
    // as registered unless the user may change them.
    const bool trava = paciente()->active() && xblq && regrascadastro::usuarioLogado(*Dados()) != 1 && st != db::State::Insert;
    // Object names, not columns, that stay open under the lock. A control not named here, such as
    // w_Nome or w_CPF, is locked with the rest, so a new field is locked unless it is added.
    static const QStringList livres{"w_CEP", "w_NASC", "w_Cidade", "w_UF", "w_Bairro", "w_ENDERECO", "w_Numero", "w_TELEFONE", "w_CELULAR",
                                    "w_TelefoneTrab", "w_mail", "w_Cor", "w_IDENTIDADE", "w_Escolaridade", "w_TRABALHO", "w_Complemento",
                                    "w_Sexo", "DBEdit7"};
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>())
        if (cadPacTag(e) != 30 && e != w_CodigoPac && e->dataSource() == DataSource) e->setReadOnly(trava && !livres.contains(e->objectName()));
    for (QComboBox* c : findChildren<QComboBox*>())
        if (c->property("campoPaciente").isValid()) c->setEnabled(!(trava && !livres.contains(c->objectName())));
}

// Brings the parts that are not bound controls up to date with the patient shown: plans, labels,
// colours, name headers and photo. `tem` is false with no patient, and the fields are then not
// read.
void TCad_Pacientes::mostraRegistro()
{
    db::DataSet* p = paciente();
    w_NASC->setToolTip(QString());
    const bool tem = p->active() && !p->isEmpty();
    // The plans depend on the insurer, so the combo is refilled for each record. The signals are
    // blocked meanwhile, and the patient's own plan is selected again by its code; one the insurer
    // does not have gives no selection.
    if (ConvPlano->active() && tem) {
        ConvPlano->close();
        ConvPlano->setParam(QStringLiteral("convenio"), campo("CONVENIO")->value());
        ConvPlano->open();
        const QString atual = tem ? campo("CONVPLANO")->asString() : QString();
        const QSignalBlocker b(w_Plano);
        w_Plano->clear();
        for (ConvPlano->first(); !ConvPlano->eof(); ConvPlano->next())
            w_Plano->addItem(ConvPlano->fieldByName(QStringLiteral("descricao"))->asString(), ConvPlano->fieldByName(QStringLiteral("codigo"))->asString());
        w_Plano->setCurrentIndex(w_Plano->findData(atual));
        // An insurer without plans hides the combo.
        w_Plano->setVisible(w_Plano->count() > 0);
    }
    const QString tipoConv = regra::txAberto(DadosConvenios()->Convenio, "FROMCONVENIO").trimmed();
    m_ui->PanelCaucao->setVisible(tipoConv == QLatin1String("13"));
    const QString nac = tem ? campo("NACIONALIDADE")->asString() : QString();
    // The Brazilian code "010", its short form "10" and an empty nationality show "Doc
    // Identidade"; other codes, such as "105", show "Passaporte".
    m_ui->Label5->setText(!nac.isEmpty() && nac != QLatin1String("010") && nac.trimmed() != QLatin1String("10") ? QStringLiteral("Passaporte")
                                                                                                                 : QStringLiteral("Doc Identidade"));
    const bool inativo = tem && campo("ATIVO")->asString() == QLatin1String("N");
    QPalette g = m_ui->Grupo1->palette();
    // An inactive patient gets a red panel. The fill is switched off again for an active one, so
    // the panel goes back to its own background.
    g.setColor(QPalette::Window, inativo ? QColor(Qt::red) : QColor(Qt::white));
    m_ui->Grupo1->setPalette(g);
    m_ui->Grupo1->setAutoFillBackground(inativo);
    // The name keeps its focus colour while the cursor is in it.
    if (w_Nome != QApplication::focusWidget()) cadPacPinta(w_Nome, corDoNome());
    // For these three insurer types the validity and the product are hidden together with their
    // labels.
    const bool semValidade = tipoConv == QLatin1String("8") || tipoConv == QLatin1String("10") || tipoConv == QLatin1String("13");
    m_ui->DBEdit9->setVisible(!semValidade);
    m_ui->Label41->setVisible(!semValidade);
    m_ui->DBEdit10->setVisible(!semValidade);
    m_ui->Label42->setVisible(!semValidade);
    m_ui->DBText1->setText(tem ? campo("DATA1")->asString() : QString());
    const QString codigo = tem ? cadPacCodigo(campo("CODIGOPAC")->value()) : QString();
    m_ui->LabelNome2->setText(tem ? campo("A_NOME")->asString() : QString());
    m_ui->LabelCodigo2->setText(codigo);
    m_ui->LabelNome3->setText(tem ? campo("A_NOME")->asString() : QString());
    m_ui->LabelCodigo3->setText(codigo);
    // While ativacao positions the insurer, the repainting is held back.
    if (!m_ativando) PintaCampos();
    ui::runGuarded([this] { CarregaFoto(); });
}

void TCad_Pacientes::ultimoPaciente(int janela)
{
    db::DataSet* p = paciente();
    p->close();
    p->setSqlLine(1, SQLUltimoGerado(QStringLiteral("CODIGOPAC"), QStringLiteral("Paciente"), QStringLiteral("GEN_CODIGOPAC")));
    p->open();
    if (p->isEmpty()) {
        p->close();
        p->setSqlLine(1, SQLUltimoRegistro(QStringLiteral("CODIGOPAC"), QStringLiteral("Paciente"), QStringLiteral("GEN_CODIGOPAC"), janela,
                                           SGBD()->Fatura, SGBD()->TransFatura));
        p->open();
    }
}

void TCad_Pacientes::posicionaConvenio()
{
    // Moves the insurer query to the patient's insurer, which is what convenioFlag reads. It
    // searches only when the query stands on another one, and a patient without an insurer leaves
    // it where it was.
    db::Query* c = DadosConvenios()->Convenio;
    if (!paciente()->active() || paciente()->isEmpty()) return;
    const QVariant conv = campo("CONVENIO")->value();
    if (conv.isNull()) return;
    if (!c->active()) c->open();
    if (c->isEmpty() || c->fieldByName(QStringLiteral("CONVENIO"))->asInteger() != conv.toInt())
        c->locate(QStringLiteral("CONVENIO"), {conv.toInt()});
}

// Reads from whatever insurer is current, so posicionaConvenio has to come first; otherwise the
// flags of another patient's insurer would be used.
QString TCad_Pacientes::convenioFlag(const char* coluna) const { return regra::txAberto(DadosConvenios()->Convenio, coluna).trimmed(); }

void TCad_Pacientes::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The clinical tab is hidden rather than removed, so the page pointers used by abrePagina
    // remain valid.
    if (OcultaFichaClinicaCadPac) PageControl4->setTabVisible(PageControl4->indexOf(m_ui->TabFicha), false);
    ativacao();
}

void TCad_Pacientes::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // The event comes both when the window gains and when it loses activation; the second test
    // keeps only the gain.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) ativacao();
}

// Runs when the window is shown and when its top-level window becomes active: positions the
// insurer, goes back to the first page and forgets the address kept for copying.
void TCad_Pacientes::ativacao()
{
    m_ativando = true;
    ui::runGuarded([this] { posicionaConvenio(); });
    m_ativando = false;
    {
        // With the signals blocked, the change of page does not run abrePagina.
        const QSignalBlocker b(PageControl1);
        PageControl1->setCurrentIndex(0);
    }
    EnderecoAnterior = EnderecoPaciente{};
    // When the attendance window asked for an inclusion, the cursor goes straight to the name.
    if (Arquivos::RetornoRegistroPaciente == QLatin1String("Cad_CPSIncluir")) w_Nome->setFocus();
}

// Reads back the colour that cadPacPinta set, from the same palette role.
QColor TCad_Pacientes::corDe(QWidget* w) { return w->palette().color(QPalette::Base); }

QColor TCad_Pacientes::corDoNome() const
{
    // Red needs both an inactive patient and the parameter set to "S"; an active patient, an empty
    // dataset or the parameter off gives the normal colour.
    const bool inativo = paciente()->active() && !paciente()->isEmpty() && campo("ATIVO")->asString() == QLatin1String("N");
    return inativo && xMudaCorPacDesat == QLatin1String("S") ? QColor(Qt::red) : kCadPacNormal;
}

void TCad_Pacientes::w_NASCClick()
{
    // Builds the tooltip with the age up to today at the moment of the click; mostraRegistro
    // clears it when the record changes, so one patient's age is not left on the next.
    if (!paciente()->active() || paciente()->isEmpty() || campo("NASC")->isNull()) return;
    const QDate nasc = campo("NASC")->asDate();
    const QDate hoje = QDate::currentDate();
    QString dica = QStringLiteral("Idade: ") + core::IdadeExtenso(nasc, hoje);
    const QString sexo = campo("SEXO")->asString().trimmed();
    // The age group for reports depends on the sex, so that line is left out while the sex is
    // blank.
    if (!sexo.isEmpty()) dica += QStringLiteral("\nIdade para Laudos: ") + core::FaixaEtaria(sexo, nasc, hoje);
    dica += QStringLiteral("\nIdade Resumida: ") + QString::number(core::CalculaIdade(nasc, hoje)) + QStringLiteral(" anos");
    w_NASC->setToolTip(dica);
}

void TCad_Pacientes::w_MatriculaClick()
{
    // Shows the length typed, to compare with the length the insurer demands when the record is
    // saved. Blanks at the ends are not counted here.
    w_Matricula->setToolTip(QStringLiteral("Tamanho da Matricula Digitada: ") + QString::number(w_Matricula->text().trimmed().size()));
}

void TCad_Pacientes::ligaPopupBarra()
{
    QFrame* barra = m_ui->PanelBottom;
    auto* menu = new QMenu(barra);
    menu->setObjectName(QStringLiteral("PopupBarra"));
    // The two working entries move the button bar above or below the record; the menu belongs to
    // the bar and goes with it.
    connect(menu->addAction(QStringLiteral("Topo")), &QAction::triggered, this, [this] { posicionaBarra(true); });
    connect(menu->addAction(QStringLiteral("Abaixo")), &QAction::triggered, this, [this] { posicionaBarra(false); });
    // Kept for the familiar menu; a bar at the side would not fit the buttons.
    menu->addAction(QStringLiteral("A Esquerda"));
    menu->addAction(QStringLiteral("A Direita"));
    barra->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(barra, &QWidget::customContextMenuRequested, this,
            [barra, menu](const QPoint& onde) { menu->popup(barra->mapToGlobal(onde)); });
}

void TCad_Pacientes::posicionaBarra(bool topo)
{
    auto* coluna = qobject_cast<QBoxLayout*>(m_ui->Tela1->layout());
    if (!coluna) return;
    // The bar is taken out before it is put back, so count() no longer includes it: 0 is the top
    // and count() is the place after the last widget.
    coluna->removeWidget(m_ui->PanelBottom);
    coluna->insertWidget(topo ? 0 : coluna->count(), m_ui->PanelBottom);
}

void TCad_Pacientes::PintaCampos()
{
    // The first matching rule wins: focus, then mandatory and empty, then the red of an inactive
    // patient's name, then normal. An empty mandatory name therefore shows the mandatory colour
    // rather than red.
    QWidget* foco = QApplication::focusWidget();
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>()) {
        if (e == foco) cadPacPinta(e, kCadPacFoco);
        else if (cadPacTag(e) != 0 && e->text().trimmed().isEmpty()) cadPacPinta(e, xColor);
        else if (e == w_Nome) cadPacPinta(e, corDoNome());
        else cadPacPinta(e, kCadPacNormal);
    }
    for (QComboBox* c : findChildren<QComboBox*>()) {
        // In an editable combo the focus sits in its inner line edit, so both widgets are compared
        // with the focused one.
        if (c == foco || (c->isEditable() && c->lineEdit() == foco)) cadPacPinta(c, kCadPacFoco);
        else if (cadPacTag(c) != 0 && c->currentText().trimmed().isEmpty()) cadPacPinta(c, xColor);
        else cadPacPinta(c, kCadPacNormal);
    }
}

void TCad_Pacientes::MudaCorObrigatorio()
{
    // Applies the insurer's flags to the controls: the Tag tells PintaCampos what is mandatory
    // later, and the colour is set at once. Without an insurer in the combo nothing is changed, so
    // ActIncluirExecute clears the marks itself in that case.
    if (w_Convenio->currentIndex() < 0) return;
    posicionaConvenio();
    const bool brasileiro = paciente()->active() && campo("NACIONALIDADE")->asString() == QLatin1String("010");
    for (const auto& o : kCadPacObrigatorios) {
        QWidget* w = findChild<QWidget*>(QLatin1String(o.controle));
        if (!w) continue;
        bool obrigatorio = convenioFlag(o.flag) == QLatin1String("1");
        // Only Brazilians, code "010", must have a CPF; a foreign patient is not asked for one
        // even if the insurer demands it.
        if (QLatin1String(o.coluna) == QLatin1String("A_CPF")) obrigatorio = obrigatorio && brasileiro;
        w->setProperty("Tag", obrigatorio ? 1 : 0);
        const bool vazio = !paciente()->active() || campo(o.coluna)->asString().trimmed().isEmpty();
        // For a mandatory ENDERECO, coloured by value, "Rua A" gives the normal colour and an
        // empty text the mandatory one. A mandatory SEXO has corPeloValor false, so it is coloured
        // even when filled. A field that is not mandatory is normal either way.
        cadPacPinta(w, !obrigatorio ? kCadPacNormal : (o.corPeloValor && !vazio) ? kCadPacNormal : xColor);
    }
}

// One filter serves the photo, the bound controls, the memos and the grids. True is returned for a
// double click or key that was handled here and must go no further; focus events and mouse presses
// are passed on, because the controls need them for their own work.
bool TCad_Pacientes::eventFilter(QObject* o, QEvent* e)
{
    if (o == Foto && e->type() == QEvent::MouseButtonDblClick) {
        ui::runGuarded([this] { FotoDblClick(); });
        return true;
    }
    if (e->type() == QEvent::MouseButtonPress && (o == w_NASC || o == w_Matricula)) {
        ui::runGuarded([this, o] { o == w_NASC ? w_NASCClick() : w_MatriculaClick(); });
        return false;
    }
    if (e->type() == QEvent::FocusIn && (qobject_cast<ui::DBEdit*>(o) || qobject_cast<QComboBox*>(o))) {
        cadPacPinta(static_cast<QWidget*>(o), kCadPacFoco);
        // With no plans to choose from, the focus moves on to the registration number. It is moved
        // later, since changing the focus inside a focus event would interfere with the change in
        // progress.
        if (o == w_Plano && w_Plano->count() == 0) ui::focusLater(w_Matricula);
        if (o == w_Cidade) ui::runGuarded([this] { w_CidadeEnter(); });
        if (o == w_Bairro) ui::runGuarded([this] { w_BairroEnter(); });
    } else if (e->type() == QEvent::FocusOut) {
        if (o == m_ui->DBMemo2) {
            ui::runGuarded([this] {
                // The note is written only into an authorization being edited and only when it
                // differs, so leaving the memo does not change a record by itself.
                const db::State st = Autorizacao->state();
                if ((st == db::State::Edit || st == db::State::Insert) &&
                    Autorizacao->fieldByName(QStringLiteral("OBSERVACAO"))->asString() != m_ui->DBMemo2->toPlainText())
                    regra::poe(Autorizacao, "OBSERVACAO", m_ui->DBMemo2->toPlainText());
            });
            return false;
        }
        if (o == m_ui->DBMemo1) {
            ui::runGuarded([this] {
                // The same for the patient's notes. The field is compared with the memo because a
                // plain text box has no data binding of its own.
                if ((editando() || inserindo()) && campo("OBSERVACAO")->asString() != m_ui->DBMemo1->toPlainText())
                    regra::poe(paciente(), "OBSERVACAO", m_ui->DBMemo1->toPlainText());
            });
            return false;
        }
        auto* ed = qobject_cast<ui::DBEdit*>(o);
        if (ed) {
            // What was typed is written first, then the field's exit rule runs.
            if (!ed->commit()) return false;
            // Picks the exit rule by control; an edit without one gives an empty function, which
            // the test below skips. The rules read the field and not the box, which is why the
            // commit must already have happened.
            const auto regra = [this, ed]() -> std::function<void()> {
                if (ed == w_Nome) return [this] { w_NomeExit(); };
                if (ed == w_Segurado) return [this] { w_SeguradoExit(); };
                if (ed == w_NASC) return [this] { w_NASCExit(); };
                if (ed == w_IDENTIDADE) return [this] { w_IDENTIDADEExit(); };
                if (ed == w_CPF) return [this] { w_CPFExit(); };
                if (ed == w_TELEFONE || ed == w_CELULAR || ed == w_TelefoneTrab) return [this, ed] { FoneExit(ed); };
                if (ed == w_Matricula) return [this] { w_MatriculaExit(); };
                if (ed == w_MAE) return [this] { w_MAEExit(); };
                if (ed == DBEdit8) return [this] { MudaCorObrigatorio(); };
                if (ed == w_CEP) return [this] { ui::focusLater(m_ui->w_Numero); };
                return {};
            }();
            // A rule refuses a value by aborting; the guarded run then returns false and the
            // cursor goes back to the field. This is done later, because the focus is still on its
            // way to the next control.
            if (regra && !ui::runGuarded(regra)) ui::focusLater(ed);
            PintaCampos();
        } else if (auto* combo = qobject_cast<QComboBox*>(o)) {
            if (o == w_Cidade || o == w_Bairro) {
                // The typed text is written first, then the field's exit rule runs.
                const char* nome = o == w_Cidade ? "CIDADE" : "BAIRRO";
                ui::runGuarded([this, combo, nome, o] {
                    if ((editando() || inserindo()) && campo(nome)->asString() != combo->currentText())
                        regra::poe(paciente(), nome, combo->currentText());
                    if (o == w_Cidade) w_CidadeExit();
                    else w_BairroExit();
                });
            }
            // The insurer and the nationality feed the mandatory flags, so they are applied again
            // when those boxes are left, and likewise for the kinship box.
            if (o == w_Convenio || o == m_ui->w_Nascionalidade || o == m_ui->DBLookupComboBox1) ui::runGuarded([this] { MudaCorObrigatorio(); });
            PintaCampos();
        }
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // F1 or the space bar in a list opens its lookup.
        if ((k->key() == Qt::Key_F1 || k->key() == Qt::Key_Space) && (o == m_ui->DBGrid2 || o == m_ui->DBGridAlergias)) {
            ui::runGuarded([this, o] {
                if (o == m_ui->DBGridAlergias) {
                    AlergiaSubstanciaClick();
                    return;
                }
                // The lookup depends on the column the cursor is in: insurer, procedure and doctor
                // have one. In another column, or with no current cell, the key is swallowed
                // without opening anything.
                const int coluna = m_ui->DBGrid2->currentIndex().column();
                db::Field* f = coluna >= 0 ? m_ui->DBGrid2->dataModel()->columnField(coluna) : nullptr;
                const QString nome = f ? f->fieldName().toUpper() : QString();
                if (nome == QLatin1String("CONVENIO") || nome == QLatin1String("CODIGOAMB") || nome == QLatin1String("A_MEDICOS"))
                    AutorizacaoConsultaClick(nome);
            });
            return true;
        }
        if (k->key() == Qt::Key_F1 && o == w_CEP) {
            ui::runGuarded([this] { w_CEPF1(); });
            return true;
        }
        if (k->key() == Qt::Key_F1 && o == DBEdit8) {
            ui::runGuarded([this] { ConsultaConvenioF1(); });
            return true;
        }
        if (k->key() == Qt::Key_F1 && o == w_MedResp) {
            ui::runGuarded([this] { ConsultaMedicoF1(); });
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Runs when the name is left: tidies it, checks it and, for a new patient, looks for people
// already registered under the same name. Last it proposes the insured person and the sex.
void TCad_Pacientes::w_NomeExit()
{
    PintaCampos();
    if (!paciente()->active() || campo("A_NOME")->asString().isEmpty()) return;
    // While browsing there is nothing to check or write; the colours were already refreshed above.
    if (!editando() && !inserindo()) return;
    const QString nome = core::RetiraAcentos(campo("A_NOME")->asString()).trimmed();
    // The field is written only when the cleaned name differs, so an unchanged name causes no
    // change event.
    if (nome != campo("A_NOME")->asString()) regra::poe(paciente(), "A_NOME", nome);
    if (const auto recusa = pacregras::recusaNome(nome)) {
        ui::showMessage(ui::MsgKind::Warning, recusa->texto);
        // A military installation lets an existing patient's old name stand.
        if (recusa->primeira || !(militar() && editando())) db::abort();
    }
    if (!inserindo()) return;
    // From here on the rules concern new patients. The name is stored in capitals, and the search
    // compares it exactly, so it finds those registered in the same form.
    const QString maiusculo = nome.toUpper();
    regra::poe(paciente(), "A_NOME", maiusculo);
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT CODIGOPAC, A_NOME, IDENTIDADE, PAI, MAE, GAVETA, MATRICULA from PACIENTE"),
                         QStringLiteral("WHERE A_NOME = :A_NOME")});
    q.setParam(QStringLiteral("A_NOME"), maiusculo);
    q.open();
    for (; !q.eof(); q.next()) {
        // The comparisons are on text order: empty and " " sort before "0" and before "A", so
        // blank columns give no line in the message. "123" passes the first test and "ANTONIO" the
        // second.
        const auto tx = [&q](const char* c) { return q.fieldByName(QLatin1String(c))->asString(); };
        QString d = QStringLiteral("Ficha nº: ") + cadPacCodigo(q.fieldByName(QStringLiteral("CODIGOPAC"))->value()) + QLatin1Char('\r');
        if (tx("MATRICULA") >= QLatin1String("0")) d += QStringLiteral("CNS/Mat: ") + tx("MATRICULA") + QLatin1Char('\r');
        if (tx("IDENTIDADE") >= QLatin1String("0")) d += QStringLiteral("Identidade: ") + tx("IDENTIDADE") + QLatin1Char('\r');
        if (tx("PAI") >= QLatin1String("A")) d += QStringLiteral("Nome do Pai: ") + tx("PAI") + QLatin1Char('\r');
        if (tx("MAE") >= QLatin1String("A")) d += QStringLiteral("Nome da Mãe: ") + tx("MAE") + QLatin1Char('\r');
        if (q.fieldByName(QStringLiteral("GAVETA"))->asInteger() >= 1) d += QStringLiteral("Arquivo: ") + tx("GAVETA");
        if (ui::showMessage(ui::MsgKind::Information,
                            QStringLiteral("Nome já Cadastrado\r") + d + QStringLiteral("\rDeseja ir para o paciente já Cadastrado?"),
                            ui::Buttons::YesNo) == ui::Answer::Yes) {
            const QString codigo = cadPacCodigo(q.fieldByName(QStringLiteral("CODIGOPAC"))->value());
            // Going to the registered patient gives up the insert. The loop goes on with further
            // namesakes, so the state is tested again: after a first yes there is no insert left
            // to cancel.
            if (inserindo()) paciente()->cancel();
            paciente()->close();
            bool ok = false;
            const qlonglong chave = codigo.toLongLong(&ok);
            // The key goes into the SQL as a checked whole number; text that is not one becomes 0.
            paciente()->setSqlLine(1, QStringLiteral("WHERE CODIGOPAC = %1").arg(ok ? chave : 0));
            paciente()->open();
        }
    }
    // If the user went to an existing patient, the proposals below must not touch that record.
    if (!inserindo()) return;
    if (campo("SEGURADO")->asString().trimmed().isEmpty()) regra::poe(paciente(), "SEGURADO", maiusculo);
    // The sex is proposed from the name unless the installation turned that off; the user can
    // still change it in the combo.
    if (LeParametro(QStringLiteral("NaoIncluirSexoAutomatico")) != QLatin1String("S")) regra::poe(paciente(), "SEXO", pacregras::sexoDoNome(maiusculo));
}

void TCad_Pacientes::w_SeguradoExit()
{
    // For a new patient who is not the insured person, the insured name is taken as one of the
    // parents: the mother when the parameter is "S" or the name looks female, otherwise the
    // father. "X" turns this off.
    if (!inserindo()) return;
    // A null text means the parameter has not been read yet, so it is normally read once per
    // window.
    if (xMaeTitular.isNull()) xMaeTitular = LeParametro(QStringLiteral("MaeTitular"));
    const QString titular = campo("SEGURADO")->asString();
    if (xMaeTitular == QLatin1String("X") || titular == campo("A_NOME")->asString()) return;
    const auto branco = [this](const char* c) {
        // The other parent gets a single blank if empty, so the column holds something when a
        // value is demanded; a name already typed is kept.
        if (campo(c)->asString().isEmpty()) regra::poe(paciente(), c, QStringLiteral(" "));
    };
    if (xMaeTitular == QLatin1String("S") || pacregras::sexoDoNome(titular) == QLatin1String("F")) {
        regra::poe(paciente(), "MAE", titular);
        branco("PAI");
    } else {
        regra::poe(paciente(), "PAI", titular);
        branco("MAE");
    }
}

void TCad_Pacientes::w_NASCExit()
{
    // The limit is more than 15 whole years: at 15 the parents stay as they are, from 16 on both
    // are set to a blank, replacing what was there. Existing patients are not touched.
    if (!inserindo() || campo("NASC")->isNull()) return;
    // An adult's parents are not asked: the required mother gets a blank.
    if (core::CalculaIdade(campo("NASC")->asDate(), QDate::currentDate()) > 15) {
        regra::poe(paciente(), "MAE", QStringLiteral(" "));
        regra::poe(paciente(), "PAI", QStringLiteral(" "));
    }
}

void TCad_Pacientes::w_IDENTIDADEExit()
{
    if (!editando() && !inserindo()) return;
    if (xBuscaRG.isNull()) xBuscaRG = LeParametro(QStringLiteral("BuscaRG"));
    const QString rg = campo("IDENTIDADE")->asString().trimmed();
    // With an identity number, the birth certificate is skipped by the Tab key but can still be
    // clicked; without one it is in the Tab order again.
    m_ui->w_Certidao->setFocusPolicy(rg.isEmpty() ? Qt::StrongFocus : Qt::ClickFocus);
    if (rg.isEmpty() || xBuscaRG != QLatin1String("S")) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT A_NOME, A_CPF, CODIGOPAC"), QStringLiteral("FROM PACIENTE"), QStringLiteral("WHERE IDENTIDADE = :IDENTIDADE")});
    q.setParam(QStringLiteral("IDENTIDADE"), rg);
    q.open();
    // A match that is the patient himself is not reported. This is information only and the number
    // stays; the refusal of duplicates is made in ActGravarExecute where RGUnico asks for it.
    if (!q.isEmpty() && q.fieldByName(QStringLiteral("CODIGOPAC"))->asFloat() != campo("CODIGOPAC")->asFloat())
        ui::showMessage(ui::MsgKind::Information,
                        QStringLiteral("O RG ") + rg + QStringLiteral(" já existe para o paciente") + QStringLiteral("\rCódigo: ") +
                            cadPacCodigo(q.fieldByName(QStringLiteral("CODIGOPAC"))->value()) + QStringLiteral("\rNome: ") +
                            q.fieldByName(QStringLiteral("A_NOME"))->asString(),
                        ui::Buttons::Ok, QStringLiteral("RG duplicado "));
}

void TCad_Pacientes::w_CPFExit()
{
    if (xBuscaCPF.isNull()) xBuscaCPF = LeParametro(QStringLiteral("BuscaCPF"));
    // The cheap tests come before the search: the parameter must be "S", the field filled and the
    // record being edited.
    if (xBuscaCPF != QLatin1String("S") || campo("A_CPF")->isNull() || (!editando() && !inserindo())) return;
    const QString cpf = campo("A_CPF")->asString().trimmed();
    if (cpf.isEmpty()) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT A_NOME, A_CPF, CODIGOPAC"), QStringLiteral("FROM PACIENTE"), QStringLiteral("WHERE A_CPF = :A_CPF")});
    q.setParam(QStringLiteral("A_CPF"), cpf);
    q.open();
    // As with the identity, the patient's own row does not count and the message does not stop the
    // typing.
    if (!q.isEmpty() && q.fieldByName(QStringLiteral("CODIGOPAC"))->asFloat() != campo("CODIGOPAC")->asFloat())
        ui::showMessage(ui::MsgKind::Information,
                        QStringLiteral("O CPF ") + cpf + QStringLiteral(" já existe para o paciente") + QStringLiteral("\rCódigo: ") +
                            cadPacCodigo(q.fieldByName(QStringLiteral("CODIGOPAC"))->value()) + QStringLiteral("\rNome: ") +
                            q.fieldByName(QStringLiteral("A_NOME"))->asString(),
                        ui::Buttons::Ok, QStringLiteral("CPF duplicado "));
}

void TCad_Pacientes::FoneExit(ui::DBEdit* edit)
{
    if (!editando() && !inserindo()) return;
    db::Field* f = edit->field();
    if (!f || f->asString().trimmed().isEmpty()) return;
    // A number that cannot be brought to the stored form comes back without a value. The abort
    // makes eventFilter return the cursor to the same box, whichever of the three phones it was.
    const auto fone = pacregras::normalizaFone(f->asString());
    if (!fone) {
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Número do telefone deve ter 11 digitos"));
        db::abort();
    }
    // Written only when it changed, to avoid a needless field event.
    if (*fone != f->asString()) f->setValue(*fone);
}

void TCad_Pacientes::w_MatriculaExit()
{
    db::Field* f = campo("MATRICULA");
    if (f->asString().isEmpty() || (!editando() && !inserindo())) return;
    QString m = f->asString();
    // Quotes are replaced by blanks, not removed, so the length stays the same: 12'34 becomes 12
    // 34. The length matters for the insurer's fixed size checked at the save.
    m.replace(QLatin1Char('\''), QLatin1Char(' ')).replace(QLatin1Char('"'), QLatin1Char(' '));
    if (m != f->asString()) f->setValue(m);
    // Company type "3" wants digits only, so the blank left by a replaced quote is reported too.
    // There is no abort here: the text stays in the field and the cursor is sent back to it.
    if (tipoEmpresa() == QLatin1String("3")) {
        bool soNumeros = !m.isEmpty();
        for (QChar c : m) soNumeros = soNumeros && c.isDigit();
        if (!soNumeros) {
            ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Favor digitar no campo Mat/CNS somente números"));
            ui::focusLater(w_Matricula);
        }
    }
}

void TCad_Pacientes::w_MAEExit()
{
    if (!editando() && !inserindo()) return;
    const QString mae = campo("MAE")->asString();
    // Blanks around the name are cut, but a text of blanks alone is kept: w_NASCExit and
    // w_SeguradoExit store " " on purpose, and trimming it would leave the column empty.
    if (mae.trimmed() != mae && !mae.trimmed().isEmpty()) regra::poe(paciente(), "MAE", mae.trimmed());
}

void TCad_Pacientes::ConsultaConvenioF1()
{
    if (!editando() && !inserindo()) return;
    TConsultaConvenio* c = ConsultaConvenio();
    c->TeclaInicial.clear();
    // The lookup returns 1 when an insurer was chosen; code 0 stands for none and leaves the field
    // unchanged. The mandatory fields are then worked out again for the insurer.
    if (c->Show() == 1) {
        const int codigo = c->CodigoConv();
        if (codigo != 0) regra::poe(paciente(), "CONVENIO", codigo);
        MudaCorObrigatorio();
    }
}

void TCad_Pacientes::ConsultaMedicoF1()
{
    if (!editando() && !inserindo()) return;
    TConsultaMedicos* m = ConsultaMedicos();
    // Only a chosen doctor with a code is written; closing the lookup keeps the present one.
    if (m->Show() == 1 && !m->A_MEDICOS().isEmpty()) regra::poe(paciente(), "A_MEDICOS", m->A_MEDICOS().toInt());
}

void TCad_Pacientes::ActIncluirExecute()
{
    // The action can arrive by other ways than the button, so the button's state, which holds both
    // browsing and the right, is asked again.
    if (!Incluir->isEnabled()) return;
    PageControl1->setCurrentIndex(0);
    paciente()->append();
    // A patient registered from the attendance window starts with that attendance's insurer;
    // otherwise the installation's default is used, where an empty text or "0" means there is
    // none.
    if (w_Voltar->text() == QLatin1String("Cad_CPS") && DadosAtendimento()->CPS1->active()) {
        regra::poe(paciente(), "CONVENIO", DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CONVENIO"))->value());
    } else {
        const QString padrao = LeParametro(QStringLiteral("conveniopadrao")).trimmed();
        if (!padrao.isEmpty() && padrao != QLatin1String("0")) regra::poe(paciente(), "CONVENIO", padrao.toInt());
    }
    if (campo("CONVENIO")->isNull() || w_Convenio->currentIndex() < 0) {
        // Nothing is mandatory until an insurer is chosen.
        for (const auto& o : kCadPacObrigatorios)
            if (QWidget* w = findChild<QWidget*>(QLatin1String(o.controle))) w->setProperty("Tag", 0);
        // The name is not in the table of mandatory controls, so its mark is cleared separately.
        w_Nome->setProperty("Tag", 0);
    } else {
        MudaCorObrigatorio();
    }
    w_Nome->setFocus();
}

void TCad_Pacientes::IncluiPaciente(const QString& nome)
{
    PageControl1->setCurrentIndex(0);
    // Another window asks for this inclusion, so an edit in progress is dropped without a
    // question; append needs the dataset out of it. The name arrives already typed and the cursor
    // stays there, so leaving it runs w_NomeExit.
    if (editando() || inserindo()) paciente()->cancel();
    paciente()->append();
    regra::poe(paciente(), "A_NOME", nome);
    w_Nome->setFocus();
}

void TCad_Pacientes::ActEditarExecute()
{
    if (!Alterar->isEnabled()) return;
    paciente()->edit();
    // On another page the cursor is left alone; setting the focus on the name would have no
    // visible effect there.
    if (PageControl1->currentIndex() == 0) w_Nome->setFocus();
}

void TCad_Pacientes::ActCancelarExecute()
{
    if (!editando() && !inserindo()) return;
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Cancelar Atualizações no Registro?"), ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    // Read before the cancel, which puts the dataset back into browse and loses the difference
    // between a new and an existing patient.
    const bool novo = inserindo();
    paciente()->cancel();
    AtitudeTomada->setText(QStringLiteral("C"));
    // After a cancelled inclusion the last registered patient is shown; after a cancelled change
    // the same one stays. RetornoRegistroPaciente tells the other windows how it ended, and false
    // says that no new patient exists.
    if (novo) ultimoPaciente(JanelaNavegacao);
    MudaCorObrigatorio();
    Arquivos::RetornoRegistroPaciente = QStringLiteral("Cancelou");
    voltaAoChamador(false);
}

void TCad_Pacientes::ExcluirClick()
{
    // The right is checked again here although the button is already disabled without it; the
    // refusal ends the guarded run before the question is asked.
    ExigeDireito(this, "EXCLUIR");
    if (!paciente()->active() || paciente()->isEmpty()) return;
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Buttons::YesNo) != ui::Answer::Yes) return;
    paciente()->remove();
    NavegaRegistro(QStringLiteral("CODIGOPAC"), QStringLiteral("GEN_CODIGOPAC"), DataSource, 4, 1);
}

// Saves the patient in a fixed order: pending text, insurer checks, required fields, duplicate
// identity, post, reopening on the key, and return to the caller. Everything that can refuse comes
// before the post, so a refusal leaves the record in its editing state with nothing stored.
void TCad_Pacientes::ActGravarExecute()
{
    db::DataSet* p = paciente();
    if (!editando() && !inserindo()) return;
    // Typing not yet written by its control goes first.
    if (auto* ed = qobject_cast<ui::DBEdit*>(QApplication::focusWidget())) {
        if (!ed->commit()) return;
    }
    // With Ctrl+G the focus may still be in the notes memo, whose text is otherwise written when
    // it is left, so it is taken over here.
    if ((editando() || inserindo()) && m_ui->DBMemo1->toPlainText() != campo("OBSERVACAO")->asString())
        regra::poe(p, "OBSERVACAO", m_ui->DBMemo1->toPlainText());

    // 1-2. The insurer and its registration-number length.
    db::Query* conv = DadosConvenios()->Convenio;
    if (!conv->active()) conv->open();
    // The flags below are read from the current insurer row, which must be this patient's.
    if (!campo("CONVENIO")->isNull() && (conv->isEmpty() || conv->fieldByName(QStringLiteral("CONVENIO"))->asInteger() != campo("CONVENIO")->asInteger()))
        conv->locate(QStringLiteral("CONVENIO"), {campo("CONVENIO")->asInteger()});
    // Empty or 0 means the insurer has no fixed length. With 15, a registration number of 14
    // characters is refused; characters are counted, blanks included.
    const int tamanhoMat = convenioFlag("TAMANHOMAT").toInt();
    if (tamanhoMat != 0 && tamanhoMat != campo("MATRICULA")->asString().size()) {
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("A T E N Ç Ã O \rTamanho da Matricula deve\rser igual a ") + QString::number(tamanhoMat) +
                                                  QStringLiteral(" digitos.") + QStringLiteral("\r") +
                                                  QStringLiteral("Esta parametro esta definido no Cadastro de Convênios,") + QStringLiteral("\r") +
                                                  QStringLiteral("aba Atendimento, Campo Tamanho da matricula."));
        return;
    }
    // 3-4.
    const bool novo = inserindo();
    if (novo) {
        // Kept for the w_Copia button of the next inclusion. The state is the combo's whole text
        // and is cut to two letters when copied.
        EnderecoAnterior.endereco = w_ENDERECO->text();
        EnderecoAnterior.bairro = w_Bairro->currentText();
        EnderecoAnterior.cep = w_CEP->text();
        EnderecoAnterior.cidade = campo("CIDADE")->asString();
        EnderecoAnterior.uf = w_UF->currentText();
        EnderecoAnterior.telefone = w_TELEFONE->text();
        EnderecoAnterior.celular = w_CELULAR->text();
    }
    // 5. The insurer decides which fields the post requires.
    if (conv->active() && !conv->isEmpty()) {
        static const char* const kSimples[] = {"ENDERECO", "IDENTIDADE", "NASC", "TRABALHO", "NATURALIDADE", "PAI", "MAE",
                                               "SEXO", "CEP", "BAIRRO", "CIDADE", "TELEFONE", "CELULAR", "CIVIL", "COR"};
        // The flag's name is built from the column: "NASC" asks for "PC_NASC". The value is set
        // both ways, so what the previous patient's insurer required does not stay on the fields.
        for (const char* c : kSimples) campo(c)->required = convenioFlag((QByteArray("PC_") + c).constData()) == QLatin1String("1");
        // Three columns have an extra condition: the registration number is not required for
        // insurer type "10", the CPF only from Brazilians, and TRABALHO1 is left as it is in a
        // military installation.
        campo("MATRICULA")->required = convenioFlag("PC_MATRICULA") == QLatin1String("1") && convenioFlag("FROMCONVENIO") != QLatin1String("10");
        campo("A_CPF")->required = convenioFlag("PC_A_CPF") == QLatin1String("1") && campo("NACIONALIDADE")->asString() == QLatin1String("010");
        if (!militar()) campo("TRABALHO1")->required = convenioFlag("PC_TRABALHO1") == QLatin1String("1");
    }
    // 6. The identity, when the workstation wants it unique.
    const QString rgUnico = Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("main"), QStringLiteral("RGUnico")) : QString();
    const QString rg = campo("IDENTIDADE")->asString().trimmed();
    if (rgUnico == QLatin1String("1") && !rg.isEmpty()) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("select first 3 a_nome, nasc, mae, endereco, telefone from paciente"),
                             QStringLiteral("where identidade = :identidade")});
        q.setParam(QStringLiteral("identidade"), rg);
        q.open();
        int n = 0;
        QString lista;
        for (; !q.eof(); q.next(), ++n) {
            const auto tx = [&q](const char* c) { return q.fieldByName(QLatin1String(c))->asString(); };
            lista += QStringLiteral("Nome: ") + tx("A_NOME") + QStringLiteral("\r") + QStringLiteral("Nasc: ") +
                     q.fieldByName(QStringLiteral("NASC"))->asDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\r") +
                     QStringLiteral("End.: ") + tx("ENDERECO") + QStringLiteral("\r") + QStringLiteral("Mãe : ") + tx("MAE") +
                     QStringLiteral("\r") + QStringLiteral("Tel.: ") + tx("TELEFONE") + QStringLiteral("\r");
        }
        // An existing patient's own row is among the matches, so one match is normal and two are a
        // duplicate; for a new patient a single match is enough. Reading three rows is sufficient
        // for this test and keeps the message short.
        if ((novo && n > 0) || (!novo && n > 1)) {
            ui::showMessage(ui::MsgKind::Warning,
                            QStringLiteral("Pacientes com a mesma identidade\r") + lista + QStringLiteral("Impossível cadastramento duplicado"));
            db::abort();
        }
    }
    // 7-9.
    p->post();
    AtitudeTomada->setText(QStringLiteral("G"));
    // 10. The new patient's key: the one its own insert got back. Other
    // stations draw from the same generator, so neither its current value nor
    // the user's latest row is necessarily this one.
    QVariant novoCodigo;
    if (novo) {
        // The dataset is reopened on the inserted key so that the columns filled by the database
        // are shown. Without a returned key the condition asks for code 0 and novoCodigo stays
        // invalid, which keeps the attendance below from receiving it.
        p->close();
        if (!p->insertedKey().isEmpty() && !p->insertedKey().first().isNull()) novoCodigo = p->insertedKey().first();
        p->setSqlLine(1, QStringLiteral("where codigopac=%1").arg(novoCodigo.isValid() ? static_cast<qlonglong>(novoCodigo.toDouble()) : 0));
        p->open();
        if (LeParametro(QStringLiteral("MandaWhatapp")) == QLatin1String("S")) enviaSenha();
    } else if (militar()) {
        // The military installation reads a changed patient again from the database.
        p->close();
        p->open();
    }
    Arquivos::RetornoRegistroPaciente = QStringLiteral("Gravou Registro");
    // 13. Back to the window that asked for the patient; this one says what it saved.
    voltaAoChamador(novo);
    Estado->setText(QStringLiteral("Paciente %1 gravado: %2")
                        .arg(cadPacCodigo(campo("CODIGOPAC")->value()), campo("A_NOME")->asString().trimmed()));
    // 14. The attendance being registered receives its new patient.
    if (Dados()->cadastrar_paciente == QLatin1String("S") && novo && novoCodigo.isValid()) {
        // The code is placed only in an attendance that is open and being edited or inserted. An
        // existing patient, or one without a returned key, ends the request by setting the mark to
        // "N".
        db::DataSet* cps1 = DadosAtendimento()->CPS1;
        if (cps1->active() && (cps1->state() == db::State::Edit || cps1->state() == db::State::Insert))
            cps1->fieldByName(QStringLiteral("CODIGOPAC"))->setValue(novoCodigo);
    } else {
        Dados()->cadastrar_paciente = QStringLiteral("N");
    }
}

// Brings forward the window named in w_Voltar and, when that is the appointment window, passes the
// patient's data to the current appointment. The name is used once: it is cleared on the way out,
// so the next save stays here.
void TCad_Pacientes::voltaAoChamador(bool novo)
{
    const QString voltar = w_Voltar->text().trimmed();
    // The window stays on the patient unless another window opened it to
    // have a patient registered.
    if (voltar.isEmpty() || voltar == QLatin1String("0")) return;
    QMdiSubWindow* propria = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = propria ? propria->mdiArea() : nullptr;
    QMdiSubWindow* chamador = nullptr;
    if (area) {
        // The list is walked backwards from the window created last, so of several with the same
        // name the newest visible one is taken. This window itself is skipped.
        const QList<QMdiSubWindow*> filhas = area->subWindowList(QMdiArea::CreationOrder);
        for (auto it = filhas.crbegin(); it != filhas.crend() && !chamador; ++it) {
            QWidget* w = (*it)->widget();
            if (!w || *it == propria || !(*it)->isVisible()) continue;
            const QString nome = w->objectName().toUpper();
            // The name is accepted with or without the leading T and in any case: "Cad_CPS" finds
            // a window named "TCad_CPS".
            if (nome == voltar.toUpper() || nome == QLatin1Char('T') + voltar.toUpper()) chamador = *it;
        }
    }
    if (!chamador) {
        // The caller went away meanwhile: nothing to go back to.
        w_Voltar->clear();
        return;
    }
    const QString nome = chamador->widget()->objectName().toUpper();
    if (nome.startsWith(QLatin1String("TREGMARCACAO")) || nome == QLatin1String("REGMARCACAO")) {
        db::DataSet* m = DadosAgenda()->Marcacao;
        if (m && m->active() && !m->isEmpty()) {
            if (!novo) {
                const int status = m->fieldByName(QStringLiteral("STATUS"))->asInteger();
                // For an existing patient the appointment is changed only if insurer or phone
                // numbers differ and its status is 0, 1 or 7. CELULAR is compared with
                // TELEFONEAUX, the appointment's second number.
                const bool mudou = m->fieldByName(QStringLiteral("CONVENIO"))->asString() != campo("CONVENIO")->asString() ||
                                   m->fieldByName(QStringLiteral("TELEFONE"))->asString() != campo("TELEFONE")->asString() ||
                                   m->fieldByName(QStringLiteral("TELEFONEAUX"))->asString() != campo("CELULAR")->asString();
                if (mudou && (status == 0 || status == 1 || status == 7)) {
                    if (m->state() == db::State::Browse) m->edit();
                    m->fieldByName(QStringLiteral("CONVENIO"))->setValue(campo("CONVENIO")->value());
                    m->fieldByName(QStringLiteral("TELEFONE"))->setValue(campo("TELEFONE")->value());
                    m->fieldByName(QStringLiteral("TELEFONEAUX"))->setValue(campo("CELULAR")->value());
                    m->post();
                }
            } else if (m->fieldByName(QStringLiteral("CODIGOPAC"))->isNull()) {
                if (m->state() == db::State::Browse) m->edit();
                m->fieldByName(QStringLiteral("CODIGOPAC"))->setValue(campo("CODIGOPAC")->value());
            }
        }
    }
    w_Voltar->clear();
    // The caller comes forward as any opened window does; this one stays open behind it.
    if (auto* principal = qobject_cast<ui::MainFrame*>(area->window()))
        principal->showChild(chamador);
    else
        area->setActiveSubWindow(chamador);
}

void TCad_Pacientes::BitBtn18Click()
{
    if (!paciente()->active() || paciente()->isEmpty()) return;
    ExigeDireito(this, "ALTERAR");
    // A password is never sent twice: one the patient has can only be replaced.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The password is read straight from the table and not from the dataset, so one stored since
    // the record was opened counts as well.
    q.setSql(QStringLiteral("SELECT SENHA FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
    q.setParam(QStringLiteral("CODIGOPAC"), campo("CODIGOPAC")->asInteger());
    q.open();
    // Without a password it is sent at once. With one, the user has to agree first, because the
    // old password stops working when a new one is made.
    if (!q.isEmpty() && !q.field(0)->asString().trimmed().isEmpty() &&
        !ui::confirm(QStringLiteral("O paciente já tem senha de acesso aos resultados de exames.\r"
                                    "Gerar uma nova senha e enviá-la por WhatsApp?")))
        return;
    enviaSenha();
}

void TCad_Pacientes::enviaSenha()
{
    const int codigo = campo("CODIGOPAC")->asInteger();
    senhaweb::Enviador envia;
    // When the window was given its own sender it is wrapped here, and a text it returns is shown
    // to the user. Otherwise `envia` stays empty and is passed on that way.
    if (enviaWhatsapp)
        envia = [this](const QString& remetente, const QString& contato, const QString& corpo) {
            const QString r = enviaWhatsapp(remetente, contato, corpo);
            if (!r.isEmpty()) ui::showMessage(ui::MsgKind::Information, r);
            return true;
        };
    // The record is read again only after a successful sending and only while browsing, since a
    // refresh during an edit would endanger what was typed.
    if (senhaweb::enviaNovaSenha(codigo, envia) == senhaweb::Envio::Enviada && paciente()->state() == db::State::Browse)
        paciente()->refresh();
}

// Opens what the visible page needs and closes the rest. It runs at a change of page or inner tab
// and, on the services page, at a change of patient.
void TCad_Pacientes::abrePagina(int indice)
{
    QWidget* pagina = PageControl1->widget(indice);
    // The lists of the page "Serviços" follow the patient shown.
    QWidget* interna = PageControl4->currentWidget();
    // The lists need a stored patient: while one is being inserted there is no definite code to
    // search by, so they count as not shown.
    const bool servicos = pagina == m_ui->Tela2 && paciente()->active() && !paciente()->isEmpty() && !inserindo();
    const QVariant codigo = servicos ? campo("CODIGOPAC")->value() : QVariant();
    const struct {
        db::DataSet* lista;
        QWidget* pagina;
        ui::DBGrid* grade;
    } listas[] = {{ContaCorrente, m_ui->TabConta, m_ui->DBGridConta}, {Germes, m_ui->TabCCIH, m_ui->DBGridGermes}};
    for (const auto& l : listas) {
        // The list of the visible tab is reopened with this patient's code. One whose tab is
        // hidden is closed, but only in browse, so a row still being edited is not lost by
        // changing tabs.
        if (servicos && interna == l.pagina) {
            l.lista->close();
            l.lista->setParam(QStringLiteral("CODIGOPAC"), codigo);
            l.lista->open();
        } else if (l.lista->active() && l.lista->state() == db::State::Browse) {
            l.lista->close();
        }
    }
    abreSatelites(servicos, interna);
    if (pagina == m_ui->Imagens) {
        // Pictures are stored under the patient's code, which a new one does not have yet; the
        // user is sent back to the record page, and FotoDblClick relies on that to see the
        // refusal.
        if (inserindo()) {
            ui::showMessage(ui::MsgKind::Warning, QStringLiteral("É necessário primeiro Gravar o Cadastro para acessar as imagens"));
            PageControl1->setCurrentIndex(0);
        } else {
            BancoImagensPac->AbreImagens(donoImagens());
        }
    }
}

QString TCad_Pacientes::donoImagens() const
{
    db::DataSet* p = paciente();
    // The owner's name in the image bank is "paciente" and the code, so patient 1234 gives
    // "paciente1234". An empty text means no stored patient, and the callers then do nothing.
    if (!p->active() || p->isEmpty() || p->state() == db::State::Insert) return {};
    return QStringLiteral("paciente") + cadPacCodigo(campo("CODIGOPAC")->value());
}

void TCad_Pacientes::CarregaFoto(bool forcado)
{
    // The picture and its bytes are emptied together, so fotoJpeg does not keep the previous
    // patient's photo.
    const auto limpa = [this] {
        Foto->clear();
        fotoJpeg.clear();
    };
    const QString dono = donoImagens();
    TBancoImagens* banco = BancoImagensPac;
    // Without the image database there is no photo; the documents page says why.
    if (dono.isEmpty() || !cadPacImagensConfiguradas(*banco)) {
        limpa();
        return;
    }
    // The bank is opened again for another owner, when it is closed, or when the caller knows that
    // its rows are out of date. Otherwise the rows already read are used, as this runs at every
    // record change.
    if (forcado || banco->tipo() != dono || !banco->Imag->active()) banco->AbreImagens(dono);
    db::DataSet* imag = banco->Imag;
    // A patient has one row named "FOTO"; without it the photo is cleared.
    if (!imag->active() || imag->isEmpty() || !imag->locate(QStringLiteral("NOME"), {QStringLiteral("FOTO")})) {
        limpa();
        return;
    }
    const QByteArray jpeg = imag->fieldByName(QStringLiteral("IMAGEM"))->value().toByteArray();
    if (jpeg.isEmpty()) {
        limpa();
        return;
    }
    // A picture that cannot be read leaves the one shown.
    QPixmap foto;
    if (!foto.loadFromData(jpeg)) return;
    Foto->setPixmap(foto);
    // The bytes are kept as stored, next to the scaled or shown picture, and only once they proved
    // to be a readable image.
    fotoJpeg = jpeg;
}

void TCad_Pacientes::Button5Click()
{
    if (editando() || inserindo()) {
        // The click goes through ActGravar, which reports its own errors, so no exception arrives
        // here; a record still in its editing state is the sign that the save was refused.
        Confirmar->click();
        if (editando() || inserindo()) return;
    }
    const QString dono = donoImagens();
    if (dono.isEmpty()) return;
    std::unique_ptr<FonteImagem> camera;
    // A source set from outside has priority. Otherwise the camera is opened for this one photo,
    // and `camera` owns it until the function ends.
    FonteImagem* fonte = fonteFoto.get();
    if (!fonte) {
        camera = fonteCamera();
        fonte = camera.get();
    }
    if (!fonte) {
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("Nenhum dispositivo de imagem disponível"));
        return;
    }
    cadPacFotografa(*fonte, dono, this);
    // The photo was stored through another bank frame, so the rows this window holds do not have
    // it yet; true forces them to be read again.
    CarregaFoto(true);
}

void TCad_Pacientes::FotoDblClick()
{
    // The change of page runs abrePagina through the tab signal, and that is where a new patient
    // is refused.
    PageControl1->setCurrentWidget(m_ui->Imagens);
    // A new patient was warned and sent back to the record.
    if (PageControl1->currentWidget() != m_ui->Imagens) return;
    const QString dono = donoImagens();
    if (dono.isEmpty()) return;
    BancoImagensPac->AbreImagens(dono);
    BancoImagensPac->FOTO1Click();
    // The scanner starts only if the bank is waiting for a picture after FOTO1Click; in either
    // case the photo on the record page is then refreshed.
    if (BancoImagensPac->aguardandoImagem()) BancoImagensPac->ScannerClick();
    CarregaFoto();
}

void TCad_Pacientes::SpeedButton8Click()
{
    // The dialog lives for this call and works on the postal-code database; it does not write
    // anything to the patient.
    TCEP dlg(this);
    dlg.exec();
}

void TCad_Pacientes::BitBtn11Click()
{
    if (!pacienteGravado(QStringLiteral("imprimir o seu relatório"))) return;
    // One list for the run: the form is kept open once created.
    if (!m_listaFin) m_listaFin = std::make_unique<TListaPacServicosFin>();
    TListaPacServicosFin* lista = m_listaFin.get();
    lista->setPaciente(static_cast<int>(campo("CODIGOPAC")->asFloat()));
    // A print routine supplied from outside receives the layout and replaces the normal printing;
    // CheckBox6 is passed on in both cases.
    if (imprimeServicosFin) {
        imprimeServicosFin(lista->layout(), m_ui->CheckBox6->isChecked());
        return;
    }
    lista->imprime(m_ui->CheckBox6->isChecked(), this);
}
