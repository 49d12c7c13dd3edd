/*
 * Shows the rows of EMPRESAS one at a time and saves changes to them, with pages for activities,
 * images, digital files and parameters. The constructor builds the datasets, binds the controls,
 * connects the signals and ends in Ativa, which also runs at each activation of the window. A
 * change needs the row in edit: Alterar, a colour, the logo or the token puts it there, and Gravar
 * posts it, commits it and finds the row again. Signals of xEmpresa call mostraLinha and
 * estadoMudou, which keep the unbound combos, radio buttons, colour boxes and logo in step with
 * the row.
 */
#include "administration/Empresa.h"

#include <QtCore/QBuffer>
#include <QtCore/QEvent>
#include <QtCore/QSignalBlocker>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QTime>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtGui/QClipboard>
#include <QtGui/QIcon>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QPixmap>
#include <QtGui/QShortcut>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <stdexcept>
#include <string>

#include "administration/BuscaConfiguracao.h"
#include "administration/CatalogoParametros.h"
#include "administration/BancoIMGeral.h"
#include "clinical_documents/BancoImagens.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Programas.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaMedicos.h"
#include "physician_record/PaginaRegistro.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/net/Http.h"
#include "platform/ui/ChoiceButtons.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UpperCaseValidator.h"
#include "ui_Empresa.h"

namespace {

const char kEmpresaPrograma[] = "Dados da Empresa";

// The columns the window shows and writes; the rest of the row is left as
// it is, so another window's change to it is never written over.
const char kEmpresaColunas[] =
    "ENDERECO NUMERO BAIRRO CIDADE UF CEP TELEFONE FAX APELIDO IE IM NIRE ORGCOMP CNES ASSINATURA CIDADEIBGE ANS "
    "LOGRADOURO IMPORTAFAR HONOINT TIPORELHON INTEGRALAUDO PACOTEATIVO VERINTERNADOS BUSCAIMAGEM CORRELATORIO "
    "CORRELATORIO1 CORTITULO CORDBGRIDTIT CORDBGRID CORSELECAO LOGO MARCAMED MARCAMAT EMAIL HTML1 SMTP USERID SENHASMTP "
    "EMAILAUTORIZA CAMINHODICOM SITEBOLETIM MAXTEMPOREL NOMEDIRETOR CPFDIRETOR RCPDIRETOR A_MEDICO EXPCPSPARTICULAR "
    "EXPCPSGLOSA TIPOEMPRESA P_DATAMIN P_DATAMAX DATASTOKENTRADA DATASTOKSAIDA DATASTOKDEVOLUCAO TRAVACONTABIL "
    "DATAMINFIN TIPORELESTOQUE COD_ENT_REF COD_INSCR NUM_ORD DT_ARQ DT_ARQ_CONV ISS OPTANTESIMPLESNACIONAL "
    "INCENTIVADORCULTURAL MENSCART LOCALENTRAGA EMITENF MENSAGEM OBSERVACAO MENSAGEM_MARCA TOKEN";

// Tells whether a row holds changes not yet posted. It serves both as the condition for writing a
// field and as the reason not to reopen or close a dataset, which would drop those changes.
bool empresaEditando(const db::DataSet* ds)
{
    return ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert);
}

// Keeps the digits in their order and drops the rest, so "12.345-678" gives "12345678"; a text
// without digits gives an empty one.
QString empresaSoDigitos(const QString& s)
{
    QString d;
    for (const QChar c : s)
        if (c.isDigit()) d += c;
    return d;
}

// A text as a JSON string's contents.
QByteArray empresaJson(const QString& s)
{
    QByteArray r = s.toUtf8();
    // Backslashes are doubled before the quotes are escaped. In the other order the backslash
    // added in front of a quote would itself be doubled, and the quote would end the JSON string.
    r.replace('\\', "\\\\");
    r.replace('"', "\\\"");
    return r;
}

// The outside triage service's login, from the installation's settings.
QString empresaTriagem(const char* chave)
{
    return ValorInstalacao(QStringLiteral("triagem"), QLatin1String(chave));
}

}  // namespace

// The order matters here: datasets come before the sources and controls bound to them, the
// starting pages are set before the page signals are connected, and Ativa runs last, when what it
// touches exists.
TEmpresa::TEmpresa(QWidget* parent) : QWidget(parent), m_ui(new Ui::TEmpresa)
{
    m_ui->setupUi(this);
    // The company's e-mail whole at its 70 characters.
    m_ui->w_EMAIL->showWhole(70);
    // Closing the window only hides it. The object keeps its datasets and its page, and the next
    // activation reads the data again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    TSGBD& s = *SGBD();

    Empresa = new db::DataSet(s.Fatura, s.TransFatura, this);
    Empresa->setSql(QStringList{QStringLiteral("SELECT * FROM EMPRESAS"), QStringLiteral("ORDER BY CODIGO")});
    // RAZAOSOCIAL identifies the row in the update, in the refresh and in the locate of Gravar. It
    // is absent from kEmpresaColunas and its box is read-only, so an edit here does not change the
    // key.
    Empresa->keyFields = QStringLiteral("RAZAOSOCIAL");
    // Each column name becomes one assignment, such as "CEP = :CEP", and these are joined by
    // commas. A field set in the window but missing from kEmpresaColunas would therefore not reach
    // the table.
    QStringList sets;
    for (const QString& c : QString::fromLatin1(kEmpresaColunas).split(QLatin1Char(' ')))
        sets << c + QStringLiteral(" = :") + c;
    Empresa->setModifySql(QStringLiteral("UPDATE EMPRESAS SET ") + sets.join(QStringLiteral(", ")) +
                          QStringLiteral(" WHERE RAZAOSOCIAL = :OLD_RAZAOSOCIAL"));
    Empresa->setRefreshSql(QStringLiteral("SELECT * FROM EMPRESAS WHERE RAZAOSOCIAL = :RAZAOSOCIAL"));
    Empresa->beforePost = [this](db::DataSet& ds) {
        // A colour chosen in a box is stored as its number, black included.
        if (m_corEscolhida[0]) regra::poe(&ds, "CORRELATORIO", QString::number(ui::colorToNumber(m_cor[0])));
        if (m_corEscolhida[1]) regra::poe(&ds, "CORRELATORIO1", QString::number(ui::colorToNumber(m_cor[1])));
        // These three are stored as digits only: a CEP of "01.234-567" is saved as "01234567". A
        // null stays null instead of becoming an empty text.
        for (const char* c : {"CEP", "TELEFONE", "FAX"})
            if (!regra::nulo(&ds, c)) regra::poe(&ds, c, empresaSoDigitos(regra::tx(&ds, c)));
    };
    Empresa->afterPost = [this](db::DataSet&) {
        // The commit comes before the shared dataset is reopened, so that its new reading can find
        // the saved row even from another transaction. The colour flags are cleared only here,
        // after the post, so a refused save keeps the chosen colours for the next attempt.
        Empresa->transaction()->commitRetaining();
        m_corEscolhida[0] = m_corEscolhida[1] = false;
        // Everyone else reads the company through the shared dataset.
        if (DadosEmpresa() && DadosEmpresa()->Empresas) {
            DadosEmpresa()->Empresas->close();
            DadosEmpresa()->Empresas->open();
        }
    };
    xEmpresa = new db::DataSource(Empresa, this);
    // The row changes only through "Alterar", a colour, the logo or the token.
    xEmpresa->autoEdit = false;

    // The activities live in another database, with a transaction of their own, so their lines are
    // saved and cancelled apart from the company's row.
    Atividades = new db::DataSet(s.Financeiro, s.TransFinanceiro, this);
    Atividades->setSql(QStringList{QStringLiteral("SELECT * FROM CNES_EMPRESA"), QStringLiteral("ORDER BY CODIGO")});
    Atividades->keyFields = QStringLiteral("CODIGO");
    Atividades->setInsertSql(QStringLiteral("INSERT INTO CNES_EMPRESA (CODIGO, DESCRICAO, TIPO) VALUES (:CODIGO, :DESCRICAO, :TIPO)"));
    Atividades->setModifySql(QStringLiteral(
        "UPDATE CNES_EMPRESA SET CODIGO = :CODIGO, DESCRICAO = :DESCRICAO, TIPO = :TIPO WHERE CODIGO = :OLD_CODIGO"));
    Atividades->setDeleteSql(QStringLiteral("DELETE FROM CNES_EMPRESA WHERE CODIGO = :OLD_CODIGO"));
    Atividades->setRefreshSql(QStringLiteral("SELECT * FROM CNES_EMPRESA WHERE CODIGO = :CODIGO"));
    // Checks and normalises a line before it is written. Both checks refuse by exception, which
    // stops the post and leaves the line in the grid to be corrected. The code may be typed with
    // or without punctuation: "12.34-5-67" has seven digits and is stored as "1234567".
    Atividades->beforePost = [](db::DataSet& ds) {
        const QString codigo = empresaSoDigitos(regra::tx(&ds, "CODIGO"));
        if (codigo.size() != 7)
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Informe os 7 dígitos da atividade (00.00-0-00)."));
        if (regra::tx(&ds, "DESCRICAO").trimmed().isEmpty())
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Informe a descrição da atividade."));
        regra::poe(&ds, "CODIGO", codigo);
        const QString tipo = regra::tx(&ds, "TIPO").trimmed();
        // The grid offers whole words but the column takes one capital letter: "Principal" becomes
        // "P" and "Secundária" becomes "S". A blank is stored as null.
        regra::poe(&ds, "TIPO", tipo.isEmpty() ? QVariant() : QVariant(tipo.left(1).toUpper()));
    };
    // A line posted or deleted is committed at once; the window's "Cancelar" does not bring it
    // back.
    const auto gravaAtividade = [this](db::DataSet&) { Atividades->transaction()->commitRetaining(); };
    Atividades->afterPost = gravaAtividade;
    Atividades->afterDelete = gravaAtividade;
    xAtividades = new db::DataSource(Atividades, this);
    m_ui->GradeAtividades->setDataSource(xAtividades);
    m_ui->GradeAtividades->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Código"), 90},
                                       {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 420},
                                       {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 110}});
    m_ui->GradeAtividades->setEditable(true);
    m_ui->GradeAtividades->setFieldEditor(QStringLiteral("TIPO"),
                                          {false, {QStringLiteral("Principal"), QStringLiteral("Secundária")}, false, true});
    LigaPintaLinhasGrade(*m_ui->GradeAtividades);

    Logradouros = new db::Query(s.Fatura, s.TransFatura, this);
    Logradouros->setSql(QStringLiteral("SELECT CODIGO, DESCRICAO FROM TISS11 ORDER BY DESCRICAO"));

    LigaControlesRegistro(m_ui->PainelTopo, xEmpresa);
    LigaControlesRegistro(m_ui->TabEmpresa, xEmpresa);
    // The first two are not among the columns written, so text typed there would be lost on
    // saving. The token is filled by TokenLogin and not by hand.
    m_ui->w_RAZAOSOCIAL->setReadOnly(true);
    m_ui->w_CNPJ->setReadOnly(true);
    m_ui->w_TOKEN->setReadOnly(true);
    m_ui->w_CEP->setEditMask(QStringLiteral("99.999-999;0;_"));
    for (ui::DBEdit* e : {m_ui->w_OPTANTESIMPLESNACIONAL, m_ui->w_INCENTIVADORCULTURAL}) {
        e->setMaxLength(1);
        e->setValidator(new ui::UpperCaseValidator(e));
    }

    Parametros = m_ui->Parametros;
    // Given as a function, so the answer is that of the moment it is asked: parameters may be
    // changed with the ALTERAR right and while the company's own row is not in edit.
    Parametros->setModoEmpresa([this] { return podeAlterar() && !empresaEditando(Empresa); });
    Parametros->recuperar = [this] { RecuperaParametros(); };
    Imagens = new TBancoImagens(m_ui->TabImagens);
    m_ui->TabImagens->layout()->addWidget(Imagens);
    {
        TabArquivoDigital = new QWidget(m_ui->PageControl1);
        TabArquivoDigital->setObjectName(QStringLiteral("TabArquivoDigital"));
        auto* layout = new QVBoxLayout(TabArquivoDigital);
        layout->setContentsMargins(2, 2, 2, 2);
        ArquivoDigital = new TBancoIMGeral(TabArquivoDigital);
        layout->addWidget(ArquivoDigital);
        m_ui->PageControl1->addTab(TabArquivoDigital, QStringLiteral("Arquivo Digital"));
    }

    if (TDados* d = Dados()) {
        ui::paintTitle(m_ui->PainelTopo, d->CorTitulo);
        ui::paintTitle(m_ui->TituloAtividades, d->CorTitulo);
        m_ui->GradeAtividades->setTitleColor(d->CorDBGridTit);
    }
    // The sub-pages in their shades of green, the main pages in their colours.
    const QColor verdes[4] = {QColor(0, 83, 0), QColor(0, 128, 0), QColor(0, 174, 0), QColor(0, 221, 0)};
    for (int i = 0; i < 4; ++i) m_ui->PageControl2->tabBar()->setTabTextColor(i, verdes[i]);
    m_ui->PageControl1->tabBar()->setTabTextColor(0, QColor(0, 128, 0));
    m_ui->PageControl1->tabBar()->setTabTextColor(2, QColor(255, 128, 0));
    // Set before currentChanged is connected further down, so choosing the first pages does not
    // run mudouPagina or mudouSubPagina on a window still being built.
    m_ui->PageControl1->setCurrentIndex(0);
    m_ui->PageControl2->setCurrentIndex(0);

    // The two choosers are kept as replaceable functions, and their callers accept an empty one.
    // An empty file name or an invalid colour means the user gave up, and nothing is changed.
    escolheArquivo = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Logotipo"), QString(),
                                            QStringLiteral("Imagens (*.bmp *.BMP *.png *.jpg *.jpeg)"));
    };
    escolheCor = [this](const QColor& atual) { return QColorDialog::getColor(atual, this, QStringLiteral("Cor")); };

    // The installation's own pictures for the three buttons, where it has them.
    const struct {
        QAbstractButton* botao;
        const char* figura;
    } figuras[] = {{m_ui->BotaoAlterar, "alterar.bmp"}, {m_ui->BotaoGravar, "gravar.bmp"}, {m_ui->BotaoCancelar, "cancelar.bmp"}};
    for (const auto& f : figuras)
        if (ExisteFigura(QLatin1String(f.figura)))
            f.botao->setIcon(FiguraBotao(QLatin1String(f.figura)));
    // Handlers pass through ui::guarded because a refusal travels as an exception, which must not
    // go out through Qt's signal delivery.
    const auto liga = [this](QAbstractButton* b, std::function<void()> f) {
        connect(b, &QAbstractButton::clicked, this, ui::guarded(std::move(f)));
    };
    liga(m_ui->BotaoAlterar, [this] { Alterar(); });
    liga(m_ui->BotaoGravar, [this] { Gravar(); });
    liga(m_ui->BotaoCancelar, [this] { Cancelar(); });
    liga(m_ui->BotaoAnterior, [this] { Anterior(); });
    liga(m_ui->BotaoProximo, [this] { Proximo(); });
    liga(m_ui->BotaoTemImagem, [this] { m_ui->PageControl1->setCurrentWidget(m_ui->TabImagens); });
    liga(m_ui->BotaoCEP, [] {
        const QUrl pagina(QStringLiteral("https://buscacepinter.correios.com.br/app/endereco/index.php"));
        if (!AbreEndereco(pagina))
            ui::warning(QStringLiteral("Não foi encontrado um programa para abrir o endereço:\r") + pagina.toString());
    });
    liga(m_ui->CorRelatorio, [this] {
        const QColor c = escolheCor ? escolheCor(m_cor[0]) : QColor();
        if (c.isValid()) escolheCorBox(0, c);
    });
    liga(m_ui->CorListras, [this] {
        const QColor c = escolheCor ? escolheCor(m_cor[1]) : QColor();
        if (c.isValid()) escolheCorBox(1, c);
    });
    liga(m_ui->BotaoCopiarImagem, [this] {
        const QImage img = QImage::fromData(regra::campo(Empresa, "LOGO")->value().toByteArray());
        if (!img.isNull()) QGuiApplication::clipboard()->setImage(img);
    });
    // Cuts in two steps: the picture goes to the clipboard first, then the field is set to null in
    // the edit. poeNaEdicao may refuse between the two, and in that case the logo stays in the
    // row. Without a readable logo neither step happens.
    liga(m_ui->BotaoRecortarImagem, [this] {
        const QImage img = QImage::fromData(regra::campo(Empresa, "LOGO")->value().toByteArray());
        if (img.isNull()) return;
        QGuiApplication::clipboard()->setImage(img);
        poeNaEdicao();
        regra::poe(Empresa, "LOGO", QVariant());
        mostraLogo();
    });
    liga(m_ui->BotaoColarImagem, [this] {
        const QImage img = QGuiApplication::clipboard()->image();
        if (!img.isNull()) poeLogo(img);
    });
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+E")), this, ui::guarded([this] { Alterar(); }));
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+G")), this, ui::guarded([this] { Gravar(); }));

    // The activated signal of a combo, like clicked of a radio button below, comes from the user
    // and not from setCurrentIndex or setChecked. Showing a row therefore does not write its
    // values back.
    connect(m_ui->ComboUF, &QComboBox::activated, this, [this](int i) { ui::runGuarded([this, i] { escolheUF(i); }); });
    connect(m_ui->ComboLogradouro, &QComboBox::activated, this,
            [this](int i) { ui::runGuarded([this, i] { escolheLogradouro(i); }); });
    const QList<QRadioButton*> tipos = m_ui->w_TIPOEMPRESA->findChildren<QRadioButton*>();
    for (QRadioButton* r : tipos) {
        // The number is the tail of the button's object name: "TipoEmpresa3" gives 3. A button
        // renamed in the form without that prefix would store another value, and mostraLinha would
        // not find it.
        const int tipo = r->objectName().mid(QStringLiteral("TipoEmpresa").size()).toInt();
        connect(r, &QRadioButton::clicked, this, [this, tipo] { ui::runGuarded([this, tipo] { escolheTipoEmpresa(tipo); }); });
    }
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, [this](int p) { ui::runGuarded([this, p] { mudouPagina(p); }); });
    connect(m_ui->PageControl2, &QTabWidget::currentChanged, this, [this](int p) { ui::runGuarded([this, p] { mudouSubPagina(p); }); });
    // The combos, radio buttons, colour boxes and logo need code to follow the row. These two
    // signals run it when the cursor moves and when an edit begins or ends.
    connect(xEmpresa, &db::DataSource::recordChanged, this, [this] { mostraLinha(); });
    connect(xEmpresa, &db::DataSource::stateChanged, this, [this] { estadoMudou(); });
    // These controls get their double clicks and keys through eventFilter, which compares the
    // sender with each of them; a new one needs an entry in both places.
    for (QWidget* w : {static_cast<QWidget*>(m_ui->w_CORTITULO), static_cast<QWidget*>(m_ui->w_CORDBGRIDTIT),
                       static_cast<QWidget*>(m_ui->w_CORDBGRID), static_cast<QWidget*>(m_ui->w_CORSELECAO),
                       static_cast<QWidget*>(m_ui->w_LOGO), static_cast<QWidget*>(m_ui->w_TOKEN),
                       static_cast<QWidget*>(m_ui->w_CIDADEIBGE), static_cast<QWidget*>(m_ui->w_A_MEDICO)})
        w->installEventFilter(this);

    ui::runGuarded([this] { Ativa(); });
}

// The datasets and sources are children of the window and are destroyed after this body, when m_ui
// is already gone. Their signals and the afterPost handler are cut first, so that closing them
// cannot call back into a window half destroyed.
TEmpresa::~TEmpresa()
{
    xEmpresa->disconnect(this);
    Empresa->afterPost = nullptr;
    delete m_ui;
}

bool TEmpresa::podeAlterar() const
{
    return DireitoPrograma(QString::fromUtf8(kEmpresaPrograma), "ALTERAR");
}

bool TEmpresa::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) ui::runGuarded([this] { Ativa(); });
    return QWidget::event(e);
}

// Outside an edit, the company and the street types are read again, so that changes made elsewhere
// appear. During an edit only the enabled state of the controls is worked out anew.
void TEmpresa::Ativa()
{
    // Coming back to the window keeps a change being typed.
    if (!empresaEditando(Empresa)) {
        Empresa->close();
        Empresa->open();
        Logradouros->close();
        Logradouros->open();
        // The list is refilled before mostraLinha, which looks the row's code up in it. The
        // signals are blocked because clearing and filling move the current item.
        const QSignalBlocker b(m_ui->ComboLogradouro);
        m_ui->ComboLogradouro->clear();
        // The description is what the user sees, and the code goes along as item data. It is
        // trimmed because mostraLinha searches with a trimmed code, and padding would make the two
        // differ.
        for (; !Logradouros->eof(); Logradouros->next())
            m_ui->ComboLogradouro->addItem(Logradouros->field(1)->asString(), Logradouros->field(0)->asString().trimmed());
        mostraLinha();
    }
    estadoMudou();
}

// Decides what is enabled from two facts, whether the row is in edit and whether the user may
// change it. Moving to another company is closed during an edit, so the cursor does not leave a
// row not yet saved. The unbound combos and the radio group have to be enabled by hand.
void TEmpresa::estadoMudou()
{
    const bool editando = empresaEditando(Empresa);
    const bool pode = podeAlterar();
    m_ui->BotaoAlterar->setEnabled(!editando && Empresa->active() && !Empresa->isEmpty() && pode);
    m_ui->BotaoGravar->setEnabled(editando);
    m_ui->BotaoCancelar->setEnabled(editando);
    m_ui->BotaoAnterior->setEnabled(!editando);
    m_ui->BotaoProximo->setEnabled(!editando);
    for (QWidget* w : {static_cast<QWidget*>(m_ui->ComboUF), static_cast<QWidget*>(m_ui->ComboLogradouro),
                       static_cast<QWidget*>(m_ui->w_TIPOEMPRESA)})
        w->setEnabled(editando);
    // The mail password is for those who may change the company only.
    m_ui->w_SENHASMTP->setVisible(pode);
    // The caption is found by its text. If it is reworded in the form, this text must follow, or
    // the label stays visible beside a hidden box.
    for (QLabel* l : m_ui->TabInternet->findChildren<QLabel*>())
        if (l->text() == QLatin1String("Senha smtp")) l->setVisible(pode);
}

// Brings the unbound controls in line with the current row; a closed or empty dataset clears them.
// It writes nothing to the row.
void TEmpresa::mostraLinha()
{
    const bool aberto = Empresa->active() && !Empresa->isEmpty();
    const QString uf = aberto ? regra::tx(Empresa, "UF").trimmed() : QString();
    // Stays at -1, which leaves the combo without a choice, when the state is blank or no item
    // begins with it. The blank added in the comparison makes the whole code match: "SP" finds an
    // item starting with "SP ".
    int achado = -1;
    for (int i = 0; i < m_ui->ComboUF->count() && !uf.isEmpty(); ++i)
        if (m_ui->ComboUF->itemText(i).startsWith(uf + QLatin1Char(' '))) achado = i;
    {
        const QSignalBlocker b(m_ui->ComboUF);
        m_ui->ComboUF->setCurrentIndex(achado);
    }
    const QString logr = aberto ? regra::tx(Empresa, "LOGRADOURO").trimmed() : QString();
    {
        const QSignalBlocker b(m_ui->ComboLogradouro);
        // findData also gives -1 for a code that is not in the list. The combo is then empty,
        // while the label below still shows the stored code.
        m_ui->ComboLogradouro->setCurrentIndex(logr.isEmpty() ? -1 : m_ui->ComboLogradouro->findData(logr));
    }
    m_ui->CodigoLogradouro->setText(logr);
    const QString tipo = aberto ? regra::tx(Empresa, "TIPOEMPRESA").trimmed() : QString();
    const QList<QRadioButton*> tipos = m_ui->w_TIPOEMPRESA->findChildren<QRadioButton*>();
    ui::showChoiceOf(QList<QAbstractButton*>(tipos.begin(), tipos.end()), tipo.isEmpty() ? QString() : QStringLiteral("TipoEmpresa") + tipo,
                     "objectName");
    mostraLogo();
    // During an edit the colours are left alone: mostraCores reads them from the row and clears
    // the flags, so a colour chosen but not yet posted would be lost.
    if (!empresaEditando(Empresa)) mostraCores();
}

void TEmpresa::mostraCores()
{
    const char* colunas[2] = {"CORRELATORIO", "CORRELATORIO1"};
    QPushButton* botoes[2] = {m_ui->CorRelatorio, m_ui->CorListras};
    for (int i = 0; i < 2; ++i) {
        const QString texto = Empresa->active() && !Empresa->isEmpty() ? regra::tx(Empresa, colunas[i]).trimmed() : QString();
        m_cor[i] = texto.isEmpty() ? QColor() : ui::colorFromString(texto);
        // The box now shows the stored colour, so beforePost has nothing to write for it. Without
        // this, a choice made on one company could be saved into another.
        m_corEscolhida[i] = false;
        botoes[i]->setStyleSheet(m_cor[i].isValid() ? QStringLiteral("background-color: %1").arg(m_cor[i].name()) : QString());
    }
}

void TEmpresa::mostraLogo()
{
    // The format is recognised from the bytes themselves. Null, empty or unreadable content leaves
    // the pixmap null, which clears the label instead of keeping the previous company's logo.
    const QByteArray bytes = Empresa->active() && !Empresa->isEmpty() ? regra::campo(Empresa, "LOGO")->value().toByteArray() : QByteArray();
    QPixmap figura;
    if (!bytes.isEmpty()) figura.loadFromData(bytes);
    m_ui->w_LOGO->setPixmap(figura);
}

// The way into an edit for actions that may start one themselves, such as a colour or the logo. An
// edit already open is used as it is; otherwise the right is asked, and a refusal leaves by
// exception before the caller changes anything more.
void TEmpresa::poeNaEdicao()
{
    if (empresaEditando(Empresa)) return;
    if (!podeAlterar()) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Usuário não tem acesso para editar."));
    Empresa->edit();
}

void TEmpresa::Alterar()
{
    // Ctrl+E arrives here even when the button is disabled, so this stops it during an edit or
    // without a row. The right is asked again because it may have changed since estadoMudou last
    // set the button.
    if (!m_ui->BotaoAlterar->isEnabled()) return;
    if (!podeAlterar()) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Usuário não tem acesso para editar."));
    Empresa->edit();
}

void TEmpresa::Gravar()
{
    if (!empresaEditando(Empresa)) return;
    // The key is taken before the post because closing the dataset loses the position; locate uses
    // it to return to the same company. If post() is refused, the exception leaves before close(),
    // so the row stays in edit with what was typed.
    const QVariant chave = regra::campo(Empresa, "RAZAOSOCIAL")->value();
    Empresa->post();
    Empresa->close();
    Empresa->open();
    Empresa->locate(QStringLiteral("RAZAOSOCIAL"), {chave});
}

// Going back to the stored row also takes back the chosen colours and their flags, so a later save
// does not write them.
void TEmpresa::Cancelar()
{
    if (!empresaEditando(Empresa)) return;
    Empresa->cancel();
    mostraLinha();
    mostraCores();
}

void TEmpresa::Anterior()
{
    Empresa->prior();
}

void TEmpresa::Proximo()
{
    Empresa->next();
}

void TEmpresa::escolheCorBox(int qual, const QColor& cor)
{
    // Must come first: if the edit is refused, the colour and the box stay as they were. The
    // choice waits in m_cor until beforePost turns it into a number; index 0 goes to CORRELATORIO
    // and 1 to CORRELATORIO1.
    poeNaEdicao();
    m_cor[qual] = cor;
    m_corEscolhida[qual] = true;
    (qual == 0 ? m_ui->CorRelatorio : m_ui->CorListras)->setStyleSheet(QStringLiteral("background-color: %1").arg(cor.name()));
}

// Unlike the two boxes, these colours go into the field at once and as text, so the bound edit
// shows them and Cancelar needs no special care for them.
void TEmpresa::escolheCorTexto(const QString& coluna, const QColor& cor)
{
    poeNaEdicao();
    regra::poe(Empresa, coluna.toLatin1().constData(), ui::colorToString(cor));
}

// The result is false for a file that cannot be read as an image. A user without the right does
// not get false: the refusal passes through as an exception.
bool TEmpresa::carregaLogo(const QString& arquivo)
{
    QImage imagem(arquivo);
    if (imagem.isNull()) {
        ui::warning(QStringLiteral("Não foi possível ler a imagem:\r") + arquivo);
        return false;
    }
    poeLogo(imagem);
    return true;
}

void TEmpresa::poeLogo(const QImage& imagem)
{
    // Asked before the picture is converted, so a refusal leaves both the field and the logo on
    // screen untouched.
    poeNaEdicao();
    // Stored as a bitmap, as the report headers read it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "BMP");
    regra::poe(Empresa, "LOGO", bytes);
    mostraLogo();
}

void TEmpresa::escolheUF(int indice)
{
    if (!empresaEditando(Empresa) || indice < 0) return;
    // The first two letters of the item are the state's code. They are the same letters
    // mostraLinha compares when it looks for the item again.
    regra::poe(Empresa, "UF", m_ui->ComboUF->itemText(indice).left(2));
}

void TEmpresa::escolheLogradouro(int indice)
{
    if (!empresaEditando(Empresa) || indice < 0) return;
    // The stored value is the item's code, not the description on screen. The label is set here
    // too, so that it agrees with the combo without waiting for mostraLinha.
    const QString codigo = m_ui->ComboLogradouro->itemData(indice).toString();
    regra::poe(Empresa, "LOGRADOURO", codigo);
    m_ui->CodigoLogradouro->setText(codigo);
}

void TEmpresa::escolheTipoEmpresa(int tipo)
{
    if (!empresaEditando(Empresa)) return;
    regra::poe(Empresa, "TIPOEMPRESA", QString::number(tipo));
}

QString TEmpresa::chaveImagens() const
{
    const int codigo = Empresa->active() && !Empresa->isEmpty() ? regra::inteiro(Empresa, "CODIGO") : 0;
    // Code 1, or no row at all, gives the plain "empresa"; code 2 gives "empresa2". Images are
    // opened under this key, so a change in its form would separate a company from the images
    // already filed.
    return codigo <= 1 ? QStringLiteral("empresa") : QStringLiteral("empresa%1").arg(codigo);
}

void TEmpresa::mudouPagina(int pagina)
{
    QWidget* atual = m_ui->PageControl1->widget(pagina);
    // Runs on a turn to any page other than the parameters, whichever page was left.
    if (atual != m_ui->TabParametros) Parametros->fecha();
    if (atual == m_ui->TabImagens) {
        // The key is worked out on turning to the page, so the images are those of the company
        // current at that moment.
        Imagens->AbreImagens(chaveImagens());
        Imagens->setFocus();
    } else if (atual == TabArquivoDigital) {
        ArquivoDigital->FrameEnter();
        ArquivoDigital->DBGrid1->setFocus();
    } else if (atual == m_ui->TabParametros && !Parametros->Config->active()) {
        Parametros->LoadParametro(Arquivos::NomeSistema);
    }
}

void TEmpresa::mudouSubPagina(int pagina)
{
    if (m_ui->PageControl2->widget(pagina) == m_ui->TabContabil) {
        // The activities are read only when their page is shown. Leaving it closes them unless a
        // line is in edit, and the test here keeps that line when the user comes back.
        if (!Atividades->active()) Atividades->open();
    } else if (!empresaEditando(Atividades)) {
        // A line being written is its grid's to save (or to bring the user
        // back to, refused) once the page has turned: closing would drop it.
        Atividades->close();
    }
}

bool TEmpresa::IncParametro(const QString& descricao, const QString& parametro, const QString& valor, const QString& grupo)
{
    return Parametros->IncParametro(descricao, parametro, valor, grupo);
}

void TEmpresa::MostraArvore()
{
    Parametros->MostraArvore();
}

// Offers each entry of the three lists to IncParametro and counts those it answers with true. The
// result is that count, or -1 when a refusal interrupts the run. Other errors are not caught here
// and reach the caller.
int TEmpresa::RecuperaParametros()
{
    qint16 criados = 0;
    const QTime inicio = QTime::currentTime();
    try {
        for (const auto& lista : {ParametrosComuns(), ParametrosKorvantelo2(), ParametrosVantelo()})
            for (const EntradaParametro& e : lista)
                if (IncParametro(e.descricao, e.parametro, e.valor, e.grupo)) ++criados;
    } catch (const db::Abort&) {
        // A refusal (a right missing) ends the run where it stood.
        Parametros->mostraTodos();
        return -1;
    }
    Parametros->mostraTodos();
    const QTime fim = QTime::currentTime();
    MostraArvore();
    ui::information(QStringLiteral("Parametros Gerados com sucesso!\r%1 itens criados,\rInicio: %2 final: %3")
                        .arg(criados)
                        .arg(inicio.toString(QStringLiteral("hh:mm:ss")), fim.toString(QStringLiteral("hh:mm:ss"))));
    return criados;
}

// Asks the service for a token and saves it in the current company. Its own failures are thrown as
// exceptions too, so a missing address, a refused request and a database error all end in the
// handlers below.
void TEmpresa::TokenLogin()
{
    const QString endereco = empresaTriagem("endereco");
    try {
        if (endereco.isEmpty()) throw std::runtime_error("endereço do serviço de triagem não configurado (instalacao.ini, [triagem] endereco)");
        const QByteArray corpo = "{\n\"Username\": \"" + empresaJson(empresaTriagem("usuario")) + "\",\n\"Password\": \"" +
                                 empresaJson(empresaTriagem("senha")) + "\",\n\"Unitid\": 1\n}";
        net::HttpRequest pedido;
        pedido.method = "POST";
        // An address configured with or without a final slash gives the same request, with no
        // double slash in the path.
        pedido.url = endereco.endsWith(QLatin1Char('/')) ? endereco.chopped(1) + QStringLiteral("/salus/api/access/connect")
                                                         : endereco + QStringLiteral("/salus/api/access/connect");
        pedido.headers = {{"Accept", "application/json"}, {"Content-Type", "application/json"}, {"Content-Encoding", "utf-8"}};
        pedido.body = corpo;
        const net::HttpResponse resposta = net::Http::perform(pedido);
        // With a status from the server the message carries its number, such as "HTTP 401"; with
        // status 0 there is none, and the error text of the request is used.
        if (!resposta.ok())
            throw std::runtime_error(resposta.httpStatus ? "HTTP " + std::to_string(resposta.httpStatus) : resposta.error.toStdString());
        const QString texto = QString::fromUtf8(resposta.body);
        // The token is cut by position, from index 44 and up to 256 characters, so it depends on
        // the layout of the reply. A reply of 400 characters gives indexes 44 to 299, one of 100
        // gives the last 56, and one under 45 gives an empty token.
        const QString token = texto.size() < 45 ? QString() : texto.mid(44, 256);
        // The token is the installation's, not a user's change: no right is asked.
        if (!empresaEditando(Empresa)) Empresa->edit();
        regra::poe(Empresa, "TOKEN", token);
        // The whole row is posted, so a company already in edit is saved together with its token.
        Gravar();
    } catch (const db::Abort&) {
        // A refusal has already shown its own message. It goes on to the guard around the call,
        // without the authentication message on top.
        throw;
    } catch (const db::Error& e) {
        // Ends the edit, so that a failed save of the token does not leave the window in it.
        if (empresaEditando(Empresa)) Empresa->cancel();
        ui::error(QStringLiteral("Atenção ocorreu um na autenticação ") + e.message());
    } catch (const std::exception& e) {
        if (empresaEditando(Empresa)) Empresa->cancel();
        ui::error(QStringLiteral("Atenção ocorreu um na autenticação ") + QString::fromStdString(e.what()));
    }
}

// Returning true keeps a handled event from the control itself: a double click does not select
// text, and the key is not typed. Everything else follows its normal way.
bool TEmpresa::eventFilter(QObject* obj, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (obj == m_ui->w_LOGO) {
            ui::runGuarded([this] {
                const QString arquivo = escolheArquivo ? escolheArquivo() : QString();
                if (!arquivo.isEmpty()) carregaLogo(arquivo);
            });
            return true;
        }
        if (obj == m_ui->w_TOKEN) {
            ui::runGuarded([this] { TokenLogin(); });
            return true;
        }
        for (ui::DBEdit* campo : {m_ui->w_CORTITULO, m_ui->w_CORDBGRIDTIT, m_ui->w_CORDBGRID, m_ui->w_CORSELECAO})
            if (obj == campo) {
                ui::runGuarded([this, campo] {
                    const QString texto = campo->text().trimmed();
                    // An empty box opens the chooser on black; this is only the starting point and
                    // is not stored unless confirmed.
                    const QColor atual = texto.isEmpty() ? QColor(Qt::black) : ui::colorFromString(texto);
                    const QColor cor = escolheCor ? escolheCor(atual) : QColor();
                    // The column comes from the control's own binding, so one branch serves the
                    // four colour fields.
                    if (cor.isValid()) escolheCorTexto(campo->dataField(), cor);
                });
                return true;
            }
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (obj == m_ui->w_CIDADEIBGE && k->key() == Qt::Key_F1) {
            ui::runGuarded([this] { F1Ibge(); });
            return true;
        }
        // Space opens the search as F1 does, and so cannot be typed into this box.
        if (obj == m_ui->w_A_MEDICO && (k->key() == Qt::Key_F1 || k->key() == Qt::Key_Space)) {
            ui::runGuarded([this] { F1Medico(); });
            return true;
        }
    }
    return QWidget::eventFilter(obj, e);
}

void TEmpresa::F1Ibge()
{
    // Tested before the search opens, since its answer could not be stored outside an edit.
    if (!empresaEditando(Empresa)) return;
    TConsulta* c = Consulta();
    if (!c || c->ShowLocalizarIBGEMun() != 1) return;
    const QString codigo = c->texto(QStringLiteral("LocalizarIBGEMun")).trimmed();
    if (!codigo.isEmpty()) regra::poe(Empresa, "CIDADEIBGE", codigo);
}

void TEmpresa::F1Medico()
{
    TConsultaMedicos* m = ConsultaMedicos();
    // Here the search opens even outside an edit, and may be used just to look; the edit is tested
    // afterwards, so a choice is written only into a row being changed. Any result other than 1
    // leaves the field as it was.
    if (!m || m->Show() != 1 || !empresaEditando(Empresa)) return;
    const QString codigo = m->A_MEDICOS().trimmed();
    if (!codigo.isEmpty()) regra::poe(Empresa, "A_MEDICO", codigo.toInt());
}
