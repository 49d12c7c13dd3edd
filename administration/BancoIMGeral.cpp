/*
 * Keeps an archive of pictures, PDFs and other files as rows of IMAGENS marked ARQUIVODIGITAL =
 * 'S', with search, preview, printing and e-mail. Imag holds the current row, and its hooks check
 * rights, fill defaults, validate and commit, so buttons and typing in the grid obey the same
 * rules. Signals of DataSource1 lead to estadoMudou() and mostraAtual(), which set the buttons and
 * pick the preview by generoDe(). That same classification decides how a document is printed or
 * attached. Searching needs a configured image database, which bancoPronto() tests first.
 */
#include "administration/BancoIMGeral.h"

#include <QtCore/QBuffer>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringConverter>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QPageLayout>
#include <QtGui/QPagedPaintDevice>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtGui/QPixmap>
#include <QtPdf/QPdfDocument>
#include <QtPdfWidgets/QPdfView>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QStackedWidget>
#include <exception>
#include <memory>

#include "clinical_documents/BancoImagens.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Email.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/FonteImagem.h"
#include "platform/ui/Messages.h"

namespace {

// The code comes from the logged-in user's row when it can be read, else from the session's text,
// where toInt() gives 0 for anything that isn't a number. It signs USER1 and USER2 and also finds
// the mail account in EnviarEmailClick().
int arquivoDigitalUsuario()
{
    db::DataSet* v = Dados() ? DadosUsuarios()->Vendedor : nullptr;
    db::Field* f = v && v->active() && !v->isEmpty() ? v->findField(QStringLiteral("CODIGO")) : nullptr;
    return f ? f->asInteger() : Sessao().UsuarioEmUso.toInt();
}

QString textoCampo(db::Query* q, const char* nome) { return db::columnText(q, nome); }

// The company's name as stored now: the row the company window shows, else the first.
QString razaoSocialArquivo()
{
    db::Query* mostrada = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr;
    const bool temMostrada = mostrada && mostrada->active() && !mostrada->isEmpty() && mostrada->findField(QStringLiteral("CODIGO"));
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Only the code is taken from the company window's dataset. The name is selected again by that
    // code, so an unsaved or outdated text in the window doesn't reach the printed heading.
    if (temMostrada) {
        q.setSql(QStringLiteral("SELECT RAZAOSOCIAL FROM EMPRESAS WHERE CODIGO = :CODIGO"));
        q.setParam(QStringLiteral("CODIGO"), mostrada->findField(QStringLiteral("CODIGO"))->value());
    } else {
        q.setSql(QStringLiteral("SELECT FIRST 1 RAZAOSOCIAL FROM EMPRESAS ORDER BY CODIGO"));
    }
    q.open();
    return textoCampo(&q, "RAZAOSOCIAL");
}

// The insert, update and refresh statements are all built from this one list. The constructor
// splits it at a comma followed by one space, so a new column must keep that separator.
const char* const kColunasImagens =
    "NUMERO, TIPO, NOME, IMAGEM, DATA, EXTENSAO, ARQUIVO, DESCRICAO, USER1, DATA1, USER2, DATA2, ARQUIVODIGITAL";

}  // namespace

// Classifies by content as well as by extension, and the order of the tests counts. Empty bytes
// are Vazio whatever the extension says, and a "%PDF-" start wins over a wrong extension, so a PDF
// filed as "JPG" is still Pdf. A picture extension is enough only if the bytes can be read as an
// image; a damaged "JPG" ends as Outro.
TBancoIMGeral::Genero TBancoIMGeral::generoDe(const QString& extensao, const QByteArray& bytes)
{
    if (bytes.isEmpty()) return Genero::Vazio;
    const QString e = extensao.trimmed().toUpper();
    if (e == u"PDF" || e == u"APPLICATION/PDF" || bytes.startsWith("%PDF-")) return Genero::Pdf;
    if (e == u"TXT" || e == u"CSV" || e == u"XML") return Genero::Texto;
    // A row without an extension is tried as a picture too, while one such as "DOCX" goes straight
    // to Outro.
    if (e.isEmpty() || e == u"JPG" || e == u"JPEG" || e == u"IMAGE/JPEG" || e == u"BMP" || e == u"PNG" || e == u"TIF" ||
        e == u"TIFF" || e == u"GIF") {
        QBuffer b;
        b.setData(bytes);
        b.open(QIODevice::ReadOnly);
        // canRead() judges the format without decoding the whole picture, so a truncated file may
        // pass here and still fail to load later. That is why mostraAtual() tests m_figura before
        // enabling the copy button.
        if (QImageReader(&b).canRead()) return Genero::Figura;
    }
    return Genero::Outro;
}

QString TBancoIMGeral::extensaoDoArquivo(const QString& caminho)
{
    // Only the last suffix counts: "laudo.tar.gz" gives "GZ", and a name without a dot gives an
    // empty text. Anything beyond 20 characters is cut.
    return QFileInfo(caminho).suffix().trimmed().toUpper().left(20);
}

TBancoIMGeral::TBancoIMGeral(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("BancoIMGeral"));
    TSGBD& s = *SGBD();
    // The first select carries "1 = 0", which no row meets, so opening it before a search gives an
    // empty list. Buscar() replaces the lines by position, so each clause must keep its own line
    // and place.
    Imag = new db::DataSet(s.Imagens, s.TransImagens, this);
    Imag->setObjectName(QStringLiteral("Imag"));
    // Four lines the frame rewrites: the select, the condition, the order and its direction.
    Imag->setSql(QStringList{QStringLiteral("select * from IMAGENS"), QStringLiteral("where ARQUIVODIGITAL = 'S' and 1 = 0"), m_ordem,
                             m_direcao});
    const QString colunas = QLatin1String(kColunasImagens);
    QStringList parametros;
    QStringList atribuicoes;
    // Produces ":NUMERO, :TIPO, ..." for the insert and "TIPO = :TIPO, ..." for the update. NUMERO
    // is left out of the assignments because it is the key; the update finds its row by
    // OLD_NUMERO.
    for (const QString& c : colunas.split(QStringLiteral(", "))) {
        parametros << QLatin1Char(':') + c;
        if (c != u"NUMERO") atribuicoes << c + QStringLiteral(" = :") + c;
    }
    Imag->setInsertSql(QStringLiteral("insert into IMAGENS (%1) values (%2)").arg(colunas, parametros.join(QStringLiteral(", "))));
    Imag->setModifySql(QStringLiteral("update IMAGENS set %1 where NUMERO = :OLD_NUMERO").arg(atribuicoes.join(QStringLiteral(", "))));
    // The mark is repeated here so that a delete can't remove a row of IMAGENS that belongs
    // outside this archive.
    Imag->setDeleteSql(QStringLiteral("delete from IMAGENS where NUMERO = :OLD_NUMERO and ARQUIVODIGITAL = 'S'"));
    Imag->setRefreshSql(QStringLiteral("select %1 from IMAGENS where NUMERO = :NUMERO").arg(colunas));
    Imag->keyFields = QStringLiteral("NUMERO");
    // The number is drawn when the row is posted, so a new row has no NUMERO while it is being
    // filled in. The code that reopens the list after a post has to allow for that.
    Imag->generatorField = {QStringLiteral("NUMERO"), QStringLiteral("GEN_IMAGENS"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    // The rights are asked where the row changes, whatever started it: a
    // button, the list typed in place, the notes, a menu.
    Imag->beforeInsert = [this](db::DataSet&) { ExigeDireito(this, "INCLUIR"); };
    Imag->beforeEdit = [this](db::DataSet&) { ExigeDireito(this, "ALTERAR"); };
    Imag->beforeDelete = [this](db::DataSet&) { ExigeDireito(this, "EXCLUIR"); };
    // A new document is filed under the type and sub-type now in the search boxes. The boxes are
    // created further down; that works because this body runs only when a row is inserted, after
    // the constructor has made them.
    Imag->afterInsert = [this](db::DataSet& ds) {
        ds.fieldByName(QLatin1String("USER1"))->setValue(arquivoDigitalUsuario());
        ds.fieldByName(QLatin1String("DATA1"))->setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        ds.fieldByName(QLatin1String("ARQUIVO"))->setValue(w_Tipo->currentText().trimmed());
        ds.fieldByName(QLatin1String("TIPO"))->setValue(w_SubTipo->currentText().trimmed());
        ds.fieldByName(QLatin1String("DATA"))->setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        ds.fieldByName(QLatin1String("ARQUIVODIGITAL"))->setValue(QStringLiteral("S"));
    };
    // Throwing db::Abort here stops the post before anything is written. The name and the type are
    // mandatory; the name is also put to the same test as in TBancoImagens.
    Imag->beforePost = [this](db::DataSet& ds) {
        ExigeDireitoDeGravar(this, ds);
        db::Field* nome = ds.fieldByName(QLatin1String("NOME"));
        const QString n = nome->asString().trimmed().toUpper();
        if (n.isEmpty()) {
            ui::error(QStringLiteral("Descreva Primeiro o documento"));
            throw db::Abort();
        }
        if (!TBancoImagens::NomeDocumentoValido(n)) throw db::Abort();
        // The trimmed, upper-case form is what gets stored: " laudo " becomes "LAUDO". The field
        // is written only when that differs from its present text.
        if (nome->asString() != n) nome->setValue(n);
        if (ds.fieldByName(QLatin1String("ARQUIVO"))->asString().trimmed().isEmpty()) {
            ui::error(QStringLiteral("Informe o Tipo do documento."));
            throw db::Abort();
        }
        if (ds.fieldByName(QLatin1String("TIPO"))->isNull()) ds.fieldByName(QLatin1String("TIPO"))->setValue(QString());
        // Who changed it last, for the authorship box.
        if (ds.state() == db::State::Edit) {
            ds.fieldByName(QLatin1String("USER2"))->setValue(arquivoDigitalUsuario());
            ds.fieldByName(QLatin1String("DATA2"))->setValue(QDateTime::currentDateTime());
        }
    };
    // Committed at once; the list is searched again and stands on the row.
    const auto reabre = [this](db::DataSet& ds) {
        // Makes the change permanent while keeping the transaction open, since the queries that
        // follow run on it.
        SGBD()->TransImagens->commitRetaining();
        QVariant numero;
        if (!ds.isEmpty()) numero = ds.fieldByName(QLatin1String("NUMERO"))->value();
        // A freshly inserted row may still show no valid NUMERO, as its key was drawn during the
        // post. In that case the key reported by insertedKey() tells reabreEm() where to stand.
        if ((numero.isNull() || numero.toInt() <= 0) && !ds.insertedKey().isEmpty()) numero = ds.insertedKey().first();
        reabreEm(numero);
    };
    Imag->afterPost = reabre;
    Imag->afterDelete = reabre;
    DataSource1 = new db::DataSource(Imag, this);

    auto* raiz = new QHBoxLayout(this);
    raiz->setContentsMargins(2, 2, 2, 2);
    PainelEsquerdo = new QWidget(this);
    PainelEsquerdo->setObjectName(QStringLiteral("PainelEsquerdo"));
    auto* esquerda = new QVBoxLayout(PainelEsquerdo);
    esquerda->setContentsMargins(0, 0, 0, 0);
    auto* selecao = new QGridLayout;
    w_Tipo = new QComboBox(PainelEsquerdo);
    w_Tipo->setObjectName(QStringLiteral("w_Tipo"));
    w_Tipo->setEditable(true);
    w_SubTipo = new QComboBox(PainelEsquerdo);
    w_SubTipo->setObjectName(QStringLiteral("w_SubTipo"));
    w_SubTipo->setEditable(true);
    BotaoBuscar = new QPushButton(QStringLiteral("Buscar"), PainelEsquerdo);
    BotaoBuscar->setObjectName(QStringLiteral("BotaoBuscar"));
    selecao->addWidget(new QLabel(QStringLiteral("Tipo"), PainelEsquerdo), 0, 0);
    selecao->addWidget(w_Tipo, 0, 1);
    selecao->addWidget(new QLabel(QStringLiteral("Sub-Tipo"), PainelEsquerdo), 0, 2);
    selecao->addWidget(w_SubTipo, 0, 3);
    selecao->addWidget(BotaoBuscar, 0, 4);
    selecao->setColumnStretch(1, 1);
    selecao->setColumnStretch(3, 1);
    esquerda->addLayout(selecao);
    DBGrid1 = new ui::DBGrid(PainelEsquerdo);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 90},
                         {QStringLiteral("NOME"), QStringLiteral("Nome do Documento"), 230},
                         {QStringLiteral("TIPO"), QStringLiteral("Sub-Tipo"), 110},
                         {QStringLiteral("ARQUIVO"), QStringLiteral("Tipo"), 110},
                         {QStringLiteral("EXTENSAO"), QStringLiteral("Extensão"), 70}});
    // Typed in place: the date, the name and the sub-type; the type and the kind as filed.
    DBGrid1->setEditable(true);
    DBGrid1->setFieldReadOnly(QStringLiteral("ARQUIVO"), true);
    DBGrid1->setFieldReadOnly(QStringLiteral("EXTENSAO"), true);
    LigaPintaLinhasGrade(*DBGrid1);
    DBGrid1->setToolTip(QStringLiteral("Botão direito: documentos da empresa"));
    esquerda->addWidget(DBGrid1, 1);
    auto* nome = new QHBoxLayout;
    nome->addWidget(new QLabel(QStringLiteral("Nome do Documento"), PainelEsquerdo));
    w_NOME = new ui::DBEdit(DataSource1, QStringLiteral("NOME"), PainelEsquerdo);
    w_NOME->setObjectName(QStringLiteral("w_NOME"));
    nome->addWidget(w_NOME, 1);
    Estado = new QLabel(PainelEsquerdo);
    Estado->setObjectName(QStringLiteral("Estado"));
    Estado->setMinimumWidth(80);
    nome->addWidget(Estado);
    esquerda->addLayout(nome);
    Abas = new QTabWidget(PainelEsquerdo);
    Abas->setObjectName(QStringLiteral("Abas"));
    w_DESCRICAO = new ui::DBRichEdit(DataSource1, QStringLiteral("DESCRICAO"), Abas);
    w_DESCRICAO->setObjectName(QStringLiteral("w_DESCRICAO"));
    Abas->addTab(w_DESCRICAO, QStringLiteral("Observações"));
    Abas->setMaximumHeight(120);
    esquerda->addWidget(Abas);
    auto* botoes = new QGridLayout;
    botoes->setSpacing(3);
    const auto botao = [this](const char* objeto, const QString& texto, const QString& dica = QString()) {
        auto* b = new QPushButton(texto, PainelEsquerdo);
        b->setObjectName(QLatin1String(objeto));
        if (!dica.isEmpty()) b->setToolTip(dica);
        return b;
    };
    BotaoIncluir = botao("BotaoIncluir", QStringLiteral("Incluir Imagem"));
    BotaoAlterar = botao("BotaoAlterar", QStringLiteral("Alterar"));
    BotaoExcluir = botao("BotaoExcluir", QStringLiteral("Excluir"));
    BotaoGravar = botao("BotaoGravar", QStringLiteral("Gravar Imagem"));
    BotaoCancelar = botao("BotaoCancelar", QStringLiteral("Cancelar Imagem"));
    BotaoAuditoria = botao("BotaoAuditoria", QStringLiteral("Auditoria"), QStringLiteral("Auditoria de Procedimento Conta"));
    BotaoArquivo = botao("BotaoArquivo", QStringLiteral("Incluir Imagem de Arquivo"));
    BotaoScanner = botao("BotaoScanner", QStringLiteral("Scannear"));
    BotaoColar = botao("BotaoColar", QStringLiteral("Colar"), QStringLiteral("Copiar da Memoria"));
    BotaoCopiar = botao("BotaoCopiar", QStringLiteral("Copiar Imagem"), QStringLiteral("Copiar imagem para Area de Transferencia"));
    BotaoImprimir = botao("BotaoImprimir", QStringLiteral("Imprimir"));
    BotaoEmail = botao("BotaoEmail", QStringLiteral("Enviar por email"));
    int i = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{BotaoIncluir, BotaoAlterar, BotaoExcluir, BotaoGravar, BotaoCancelar, BotaoAuditoria,
                                                       BotaoArquivo, BotaoScanner, BotaoColar, BotaoCopiar, BotaoImprimir, BotaoEmail}) {
        // Fills rows of six: the eighth button, with i = 7, goes to row 1, column 1.
        botoes->addWidget(w, i / 6, i % 6);
        ++i;
    }
    esquerda->addLayout(botoes);
    auto* caixas = new QHBoxLayout;
    const auto caixa = [this, caixas](const char* objeto, const QString& texto, bool marcada) {
        auto* c = new QCheckBox(texto, PainelEsquerdo);
        c->setObjectName(QLatin1String(objeto));
        c->setChecked(marcada);
        caixas->addWidget(c);
        return c;
    };
    // Marked from the start, so ImprimirClick() prints without a preview until the box is cleared.
    CheckBox1 = caixa("CheckBox1", QStringLiteral("Direto p/ Impresora"), true);
    CheckBox2 = caixa("CheckBox2", QStringLiteral("Redimensionar Imagem para caber"), false);
    CheckPaisagem = caixa("CheckPaisagem", QStringLiteral("Imprimir em modo paisagem"), false);
    CheckCabecalho = caixa("CheckCabecalho", QStringLiteral("Imprimir Com Cabeçalio da Empresa"), false);
    caixas->addStretch();
    esquerda->addLayout(caixas);
    raiz->addWidget(PainelEsquerdo, 3);

    auto* direita = new QVBoxLayout;
    auto* barra = new QHBoxLayout;
    const auto botaoVisao = [this](const char* objeto, const QString& texto, const QString& dica) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(objeto));
        b->setToolTip(dica);
        return b;
    };
    BotaoAnterior = botaoVisao("BotaoAnterior", QStringLiteral("<"), QStringLiteral("Registro Anterior"));
    BotaoPosterior = botaoVisao("BotaoPosterior", QStringLiteral(">"), QStringLiteral("Registros Posterior"));
    BotaoTelaCheia = botaoVisao("BotaoTelaCheia", QStringLiteral("Tela Cheia"), QStringLiteral("Tela Cheia"));
    BotaoExpandir = botaoVisao("BotaoExpandir", QStringLiteral("Expandir"), QStringLiteral("Expandir Imagem/Imagem Normal"));
    for (QPushButton* b : {BotaoAnterior, BotaoPosterior}) b->setFixedWidth(36);
    barra->addWidget(BotaoAnterior);
    barra->addWidget(BotaoPosterior);
    barra->addStretch();
    barra->addWidget(BotaoExpandir);
    barra->addWidget(BotaoTelaCheia);
    direita->addLayout(barra);

    Visao = new QStackedWidget(this);
    Visao->setObjectName(QStringLiteral("Visao"));
    Tipo = new QLabel(Visao);
    Tipo->setObjectName(QStringLiteral("Tipo"));
    Tipo->setAlignment(Qt::AlignCenter);
    AreaImagem = new QScrollArea(Visao);
    AreaImagem->setObjectName(QStringLiteral("AreaImagem"));
    AreaImagem->setAlignment(Qt::AlignCenter);
    // Created without a parent because setWidget() below hands it over to the scroll area, which
    // then owns it.
    Imagem = new QLabel;
    Imagem->setObjectName(QStringLiteral("Imagem"));
    Imagem->setAlignment(Qt::AlignCenter);
    AreaImagem->setWidget(Imagem);
    AreaImagem->setWidgetResizable(true);
    Visao->setMinimumSize(200, 200);
    // One document object serves the frame's whole life. The viewer keeps a pointer to it, so
    // another PDF is shown by loading it into this object, not by creating a new one.
    m_pdf = new QPdfDocument(this);
    PanelPDF = new QPdfView(Visao);
    PanelPDF->setObjectName(QStringLiteral("PanelPDF"));
    PanelPDF->setDocument(m_pdf);
    PanelPDF->setPageMode(QPdfView::PageMode::MultiPage);
    PanelPDF->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    Visao->addWidget(Tipo);
    Visao->addWidget(AreaImagem);
    Visao->addWidget(PanelPDF);
    direita->addWidget(Visao, 1);
    raiz->addLayout(direita, 2);

    // Held in a replaceable function so that the path can come from something other than this
    // dialog. An empty result means the user gave up.
    escolheArquivo = [this] {
        return QFileDialog::getOpenFileName(
            this, QStringLiteral("Incluir Imagem de Arquivo"), QString(),
            QStringLiteral("Todos (*.jpg *.jpeg *.bmp *.png *.pdf *.doc *.docx *.xls *.xlsx *.zip *.txt);;Arquivo PDF (*.pdf);;"
                           "Imagens (*.jpg *.jpeg *.bmp *.png);;Arquivo Word (*.doc *.docx);;Arquivo Excel (*.xls *.xlsx);;"
                           "Arquivo Zip (*.zip);;Arquivo Texto (*.txt);;Todos Arquivos (*)"));
    };
    // The leading "::" is needed: inside the class the bare name would find this member instead of
    // the free function.
    fonteScanner = [] { return ::fonteScanner(); };

    // The handlers are wrapped in ui::guarded because rights checks and the posting hooks leave by
    // exception, and an exception must not escape from a slot into Qt's event loop.
    connect(BotaoBuscar, &QPushButton::clicked, this, ui::guarded([this] { Buscar(); }));
    connect(BotaoIncluir, &QPushButton::clicked, this, ui::guarded([this] { IncluirClick(); }));
    connect(BotaoAlterar, &QPushButton::clicked, this, ui::guarded([this] { AlterarClick(); }));
    connect(BotaoExcluir, &QPushButton::clicked, this, ui::guarded([this] { ExcluirClick(); }));
    connect(BotaoGravar, &QPushButton::clicked, this, ui::guarded([this] { GravarClick(); }));
    connect(BotaoCancelar, &QPushButton::clicked, this, ui::guarded([this] { CancelarClick(); }));
    connect(BotaoArquivo, &QPushButton::clicked, this, ui::guarded([this] { IncluirArquivoClick(); }));
    connect(BotaoScanner, &QPushButton::clicked, this, ui::guarded([this] { ScannearClick(); }));
    connect(BotaoImprimir, &QPushButton::clicked, this, ui::guarded([this] { ImprimirClick(); }));
    connect(BotaoEmail, &QPushButton::clicked, this, ui::guarded([this] { EnviarEmailClick(); }));
    criaAcoes();
    connect(DataSource1, &db::DataSource::stateChanged, this, ui::guarded([this] { estadoMudou(); }));
    connect(DataSource1, &db::DataSource::recordChanged, this, ui::guarded([this] { mostraAtual(); }));
    // No signal has come from the dataset yet, so the buttons and the preview get their first
    // state by this direct call. It has to come last, as it touches the widgets made above.
    estadoMudou();
}

TBancoIMGeral::~TBancoIMGeral()
{
    // The list dies with the frame's children, after the frame's own members:
    // its last signals must not reach them.
    DataSource1->disconnect(this);
    // The filters go for the same reason: these widgets are destroyed by the base class, when the
    // frame's own part no longer exists to receive their events.
    for (QComboBox* c : {w_Tipo, w_SubTipo}) {
        c->removeEventFilter(this);
        if (c->lineEdit()) c->lineEdit()->removeEventFilter(this);
    }
    Imagem->removeEventFilter(this);
    Tipo->removeEventFilter(this);
    // The document reads from m_pdfBuffer, which in turn reads m_pdfBytes. Those bytes are a
    // member and die before the child objects, so the document has to let go of them here.
    m_pdf->close();
}

// Sorts the buttons by two facts: whether a row is being edited and whether there is a row at all.
// During an edit, search and navigation are locked, since Buscar() closes the dataset and the edit
// would be lost. With an empty list and no edit, of the buttons set here only include, search,
// full screen and expand stay enabled.
void TBancoIMGeral::estadoMudou()
{
    const db::State e = Imag->state();
    const bool editando = e == db::State::Edit || e == db::State::Insert;
    const bool linha = Imag->active() && !Imag->isEmpty();
    for (QPushButton* b : {BotaoIncluir, BotaoBuscar, BotaoTelaCheia, BotaoExpandir}) b->setEnabled(!editando);
    for (QPushButton* b : {BotaoAlterar, BotaoExcluir, BotaoImprimir, BotaoEmail, BotaoAuditoria, BotaoAnterior, BotaoPosterior})
        b->setEnabled(!editando && linha);
    for (QPushButton* b : {BotaoGravar, BotaoCancelar, BotaoArquivo, BotaoScanner}) b->setEnabled(editando);
    BotaoColar->setEnabled(editando || linha);
    Estado->setText(e == db::State::Insert ? QStringLiteral("Incluindo...")
                    : e == db::State::Edit ? QStringLiteral("Editando...")
                                           : QStringLiteral("Navegando..."));
    // A change of state can also change the content shown; cancelling, for instance, brings back
    // the stored document in place of one just loaded.
    mostraAtual();
}

// A row being inserted counts even when the list is otherwise empty, so that a file loaded into it
// can be previewed before it is posted.
bool TBancoIMGeral::linhaAtual() const
{
    return Imag->active() && (!Imag->isEmpty() || Imag->state() == db::State::Insert);
}

QByteArray TBancoIMGeral::bytesAtuais() const
{
    if (!linhaAtual()) return QByteArray();
    return Imag->fieldByName(QLatin1String("IMAGEM"))->asBytes();
}

// Classifies the current row's bytes and turns the stack to the matching page: scroll area, PDF
// view or the label Tipo. Each run starts by dropping m_figura and disabling the copy button, so a
// picture from the previous row can't be copied while a PDF or an empty row is on screen.
void TBancoIMGeral::mostraAtual()
{
    const QByteArray bytes = bytesAtuais();
    const QString ext = linhaAtual() ? Imag->fieldByName(QLatin1String("EXTENSAO"))->asString() : QString();
    const Genero genero = generoDe(ext, bytes);
    m_figura = QImage();
    BotaoCopiar->setEnabled(false);
    switch (genero) {
    case Genero::Figura: {
        m_figura.loadFromData(bytes);
        BotaoCopiar->setEnabled(!m_figura.isNull());
        // Fitted to the area, or at its own size with scroll bars.
        AreaImagem->setWidgetResizable(!m_expandida);
        // The stack's size: the scroll area may not have been laid out yet.
        const QSize area = (Visao->size() - QSize(6, 6)).expandedTo(QSize(200, 200));
        // A stack of 800 x 600 leaves 794 x 594, where a picture of 3000 x 2000 is shown at 794 x
        // 529. A picture smaller than the area is enlarged by the same rule.
        Imagem->setPixmap(QPixmap::fromImage(m_expandida ? m_figura
                                                         : m_figura.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        // With widgetResizable off the scroll area no longer sizes the label, which would keep its
        // former size and cut the picture or leave blank space.
        if (m_expandida) Imagem->adjustSize();
        Visao->setCurrentWidget(AreaImagem);
        return;
    }
    case Genero::Pdf:
        // This method runs on every change of state or record, so the same PDF isn't loaded again.
        // When the bytes do differ, the order matters: the document is closed first, then its
        // buffer deleted, and only then are the bytes beneath them replaced.
        if (bytes != m_pdfBytes) {
            m_pdf->close();
            delete m_pdfBuffer;
            m_pdfBytes = bytes;
            // Shown from memory: no file is written to show it.
            m_pdfBuffer = new QBuffer(&m_pdfBytes, this);
            m_pdfBuffer->open(QIODevice::ReadOnly);
            m_pdf->load(m_pdfBuffer);
        }
        Visao->setCurrentWidget(PanelPDF);
        return;
    case Genero::Texto:
    case Genero::Outro: {
        // The kind's icon over the kind and size.
        const QString legenda = QStringLiteral("Documento %1\n(%2 bytes)").arg(ext.trimmed().toUpper()).arg(bytes.size());
        const QPixmap icone = iconeDoTipo(ext);
        // A QLabel shows either a pixmap or a text, so icon and caption are painted into one
        // pixmap. The icon is centred, 98 pixels from the left when it is 64 wide, and should stay
        // under 68 pixels high, since the caption starts at 72.
        QPixmap quadro(260, 130);
        quadro.fill(Qt::transparent);
        QPainter p(&quadro);
        if (!icone.isNull()) p.drawPixmap((quadro.width() - icone.width()) / 2, 4, icone);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(0, 72, quadro.width(), 56), Qt::AlignHCenter | Qt::AlignTop, legenda);
        p.end();
        Tipo->setPixmap(quadro);
        break;
    }
    case Genero::Vazio:
        Tipo->clear();
        break;
    }
    Visao->setCurrentWidget(Tipo);
}

// Looks only at whether a database name is configured; it doesn't try to connect. Callers acting
// on entry or on an insert ask for the warning, while searches and list loading just give up
// quietly.
bool TBancoIMGeral::bancoPronto(bool avisa) const
{
    const db::Database* banco = Imag->database();
    if (banco && !banco->databaseName().trimmed().isEmpty()) return true;
    if (avisa) ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Banco de imagens não configurado."));
    return false;
}

// Offers each type already in use once, in order. clear() also empties the editable text, so what
// the user had typed is saved before and put back after.
void TBancoIMGeral::carregaTipos()
{
    if (!bancoPronto(false)) return;
    const QString atual = w_Tipo->currentText();
    db::Query q(SGBD()->Imagens, SGBD()->TransImagens);
    q.setSql(QStringLiteral("SELECT ARQUIVO FROM IMAGENS WHERE ARQUIVODIGITAL = 'S' GROUP BY ARQUIVO ORDER BY ARQUIVO"));
    q.open();
    QStringList tipos;
    for (; !q.eof(); q.next()) tipos << q.field(0)->asString();
    w_Tipo->clear();
    w_Tipo->addItems(tipos);
    w_Tipo->setCurrentText(atual);
}

// Works as carregaTipos() does, but lists only the sub-types filed under the type now in w_Tipo,
// so it has to run again when that type changes.
void TBancoIMGeral::carregaSubTipos()
{
    if (!bancoPronto(false)) return;
    const QString atual = w_SubTipo->currentText();
    db::Query q(SGBD()->Imagens, SGBD()->TransImagens);
    q.setSql(QStringLiteral("SELECT TIPO FROM IMAGENS WHERE ARQUIVODIGITAL = 'S' AND ARQUIVO = :ARQUIVO GROUP BY TIPO ORDER BY TIPO"));
    q.setParam(QStringLiteral("ARQUIVO"), w_Tipo->currentText().trimmed());
    q.open();
    QStringList tipos;
    for (; !q.eof(); q.next()) tipos << q.field(0)->asString();
    w_SubTipo->clear();
    w_SubTipo->addItems(tipos);
    w_SubTipo->setCurrentText(atual);
}

void TBancoIMGeral::FrameEnter()
{
    PrimeiraVez = true;
    if (!bancoPronto(true)) return;
    // The search runs only if the list is still closed. Coming back to the frame therefore keeps
    // the rows and the position the user had.
    if (!Imag->active()) Buscar();
    carregaTipos();
}

// Rebuilds the condition from the two boxes and reopens the list. An empty box adds no condition,
// so with both empty the whole archive is listed. The texts travel as parameters and never become
// part of the SQL.
void TBancoIMGeral::Buscar()
{
    if (!bancoPronto(false)) return;
    QString tipo = w_Tipo->currentText().trimmed();
    QString subTipo = w_SubTipo->currentText().trimmed();
    Imag->close();
    // The previous search may have set parameters that the new condition doesn't mention, so they
    // are dropped before any is set.
    Imag->clearParams();
    // Only the archive's own rows, whatever the boxes say.
    QString condicao = QStringLiteral("where ARQUIVODIGITAL = 'S'");
    if (!tipo.isEmpty()) {
        condicao += QStringLiteral(" and ARQUIVO = :ARQUIVO");
        Imag->setParam(QStringLiteral("ARQUIVO"), tipo);
    }
    if (!subTipo.isEmpty()) {
        // A "%" typed in the sub-type turns the comparison into LIKE: "RX%" finds "RX" and "RX
        // TORAX". The parameter takes the text with the sign, and only afterwards is it stripped,
        // leaving "RX" in the box, so these lines can't be swapped.
        condicao += subTipo.contains(u'%') ? QStringLiteral(" and TIPO LIKE :TIPO") : QStringLiteral(" and TIPO = :TIPO");
        Imag->setParam(QStringLiteral("TIPO"), subTipo);
        if (subTipo.contains(u'%')) w_SubTipo->setCurrentText(subTipo.remove(u'%'));
    }
    Imag->setSqlLine(1, condicao);
    Imag->setSqlLine(2, m_ordem);
    Imag->setSqlLine(3, m_direcao);
    Imag->open();
    // Remembers what the list was searched by, taken from the boxes after the "%" was removed. It
    // must be set once the search has opened, since the boxes can be changed later without a new
    // search.
    m_buscados = {w_Tipo->currentText().trimmed(), w_SubTipo->currentText().trimmed()};
    carregaTipos();
    estadoMudou();
}

void TBancoIMGeral::IncluirClick()
{
    // beforeInsert asks for the same right. Asking here first keeps a user without it from setting
    // off the warning or the search below.
    ExigeDireito(this, "INCLUIR");
    if (!bancoPronto(true)) return;
    // A row can be appended only to an open dataset, and on a closed one Buscar() opens it.
    if (!Imag->active()) Buscar();
    Imag->append();
    w_NOME->setFocus();
}

void TBancoIMGeral::AlterarClick()
{
    ExigeDireito(this, "ALTERAR");
    if (!Imag->active() || Imag->isEmpty()) return;
    Imag->edit();
}

// Returns false when there is no row or the user declines. The right is asked before the
// confirmation, so nobody confirms a deletion he can't make. Committing and reopening the list are
// left to the afterDelete hook.
bool TBancoIMGeral::ExcluirClick()
{
    ExigeDireito(this, "EXCLUIR");
    if (!Imag->active() || Imag->isEmpty()) return false;
    if (!ui::confirm(QStringLiteral("Excluir Registro?"))) return false;
    Imag->remove();
    return true;
}

void TBancoIMGeral::GravarClick()
{
    // Outside an edit there is nothing to post, and the click does nothing. Otherwise beforePost
    // validates the row and may stop the post by exception.
    if (Imag->state() == db::State::Edit || Imag->state() == db::State::Insert) Imag->post();
}

void TBancoIMGeral::CancelarClick()
{
    if (Imag->state() == db::State::Edit || Imag->state() == db::State::Insert) Imag->cancel();
}

// Puts a chosen file into the current row. While browsing this changes an existing document, so
// the ALTERAR right is asked before the file dialog opens; during an insert or edit the dataset's
// hooks have already asked. The name is required first because carregaArquivo() posts pictures at
// once, and beforePost refuses a row without one.
bool TBancoIMGeral::IncluirArquivoClick()
{
    if (Imag->state() == db::State::Browse) ExigeDireito(this, "ALTERAR");
    if (!Imag->active() || (Imag->state() == db::State::Browse && Imag->isEmpty())) return false;
    if (Imag->fieldByName(QLatin1String("NOME"))->asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Descreva Primeiro o documento"));
        return false;
    }
    const QString caminho = escolheArquivo ? escolheArquivo() : QString();
    if (caminho.isEmpty()) return false;
    return carregaArquivo(caminho);
}

bool TBancoIMGeral::carregaArquivo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        ui::error(QStringLiteral("O arquivo %1 não pode ser lido.").arg(QFileInfo(caminho).fileName()));
        return false;
    }
    // The file is read whole before the row is put in edit, so a file that can't be opened leaves
    // the row as it was.
    QByteArray bytes = f.readAll();
    QString extensao = extensaoDoArquivo(caminho);
    if (Imag->state() == db::State::Browse) {
        ExigeDireito(this, "ALTERAR");
        Imag->edit();
    }
    // A picture is stored at once, a bitmap as JPEG; any other kind waits for "Gravar Imagem".
    const bool figura = (extensao == u"JPG" || extensao == u"JPEG" || extensao == u"BMP") && generoDe(extensao, bytes) == Genero::Figura;
    // Bytes and extension change together, otherwise the row would say "BMP" over JPEG content.
    // PNG isn't among the kinds stored at once: it is previewed as a picture but stays in edit
    // until saved.
    if (figura && extensao == u"BMP") {
        QImage bitmap;
        bitmap.loadFromData(bytes);
        bytes = JpegDoBanco(bitmap);
        extensao = QStringLiteral("JPG");
    }
    Imag->fieldByName(QLatin1String("IMAGEM"))->setValue(bytes);
    Imag->fieldByName(QLatin1String("EXTENSAO"))->setValue(extensao);
    if (figura) Imag->post();
    // A file that wasn't posted must be drawn too, so the preview is refreshed here and not left
    // to the post's signals.
    mostraAtual();
    return true;
}

// Unlike loading a file, scanning never starts an edit itself: the row must already be in insert
// or edit. It returns false when there is no source or no page was captured, and then the row is
// untouched.
bool TBancoIMGeral::ScannearClick()
{
    if (!Imag->active() || Imag->state() == db::State::Browse) return false;
    if (Imag->fieldByName(QLatin1String("NOME"))->asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Descreva Primeiro o documento"));
        return false;
    }
    std::unique_ptr<FonteImagem> fonte = fonteScanner ? fonteScanner() : nullptr;
    if (!fonte) {
        ExibeMensagem(QStringLiteral("Twain não esta instalado corretamente"), 3);
        return false;
    }
    const std::vector<QImage> paginas = fonte->capturaPaginas(this);
    if (paginas.empty()) return false;
    // One page is a picture; several make one PDF, a page each.
    QByteArray bytes;
    QString extensao;
    if (paginas.size() == 1) {
        bytes = JpegDoBanco(paginas.front());
        extensao = QStringLiteral("JPG");
    } else {
        QBuffer saida(&bytes);
        saida.open(QIODevice::WriteOnly);
        // The writer sends the PDF into bytes through saida. The painter opens the first page
        // itself, so newPage() is called only from the second image on; calling it for the first
        // would leave a blank page in front.
        QPdfWriter escritor(&saida);
        escritor.setResolution(150);
        QPainter p(&escritor);
        for (size_t i = 0; i < paginas.size(); ++i) {
            if (i > 0) escritor.newPage();
            const QRect area = p.viewport();
            // Each page is fitted without distortion: an area of 1200 x 1700 takes a scan of 2480
            // x 3508 at 1200 x 1697.
            const QSize tamanho = paginas[i].size().scaled(area.size(), Qt::KeepAspectRatio);
            p.drawImage(QRect(area.topLeft(), tamanho), paginas[i]);
        }
        // The PDF is completed only when painting ends. Until then bytes is unfinished and must
        // not be put in the field.
        p.end();
        extensao = QStringLiteral("PDF");
    }
    Imag->fieldByName(QLatin1String("IMAGEM"))->setValue(bytes);
    Imag->fieldByName(QLatin1String("EXTENSAO"))->setValue(extensao);
    Imag->post();
    mostraAtual();
    return true;
}

// Draws the current document on whatever paged device it is given: a printer, the preview or the
// PDF made for an e-mail. It tells the user why when it refuses and returns false. With ajusta a
// picture is fitted to the page, without it the picture keeps its physical size; PDF pages are
// fitted in both cases.
bool TBancoIMGeral::imprime(QPagedPaintDevice& destino, bool ajusta)
{
    const QByteArray bytes = bytesAtuais();
    const QString ext = Imag->active() && !Imag->isEmpty() ? Imag->fieldByName(QLatin1String("EXTENSAO"))->asString() : QString();
    const Genero genero = generoDe(ext, bytes);
    // Both refusals come before the painter starts, so they don't send an empty job to the
    // printer.
    if (genero == Genero::Vazio) {
        ui::warning(QStringLiteral("O documento não tem conteúdo para imprimir."));
        return false;
    }
    if (genero == Genero::Outro) {
        ui::warning(QStringLiteral("Documentos do tipo %1 não podem ser impressos pelo sistema: use \"Abrir Arquivo\" no "
                                   "programa da estação.").arg(ext.trimmed().toUpper()));
        return false;
    }
    // The orientation has to be set before painting begins, because the first page is laid out at
    // that moment and the viewport read below depends on it.
    destino.setPageOrientation(CheckPaisagem->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter p;
    if (!p.begin(&destino)) {
        ui::error(QStringLiteral("A impressora não pôde ser iniciada."));
        return false;
    }
    QRect area = p.viewport();
    if (CheckCabecalho->isChecked()) {
        // The company's name over the document's name and date, a rule under them.
        const QString nome = Imag->fieldByName(QLatin1String("NOME"))->asString().trimmed();
        const QDateTime data = Imag->fieldByName(QLatin1String("DATA"))->asDateTime();
        QFont titulo = p.font();
        titulo.setBold(true);
        titulo.setPointSizeF(titulo.pointSizeF() * 1.4);
        p.save();
        p.setFont(titulo);
        const int alturaTitulo = p.fontMetrics().height();
        p.drawText(QRect(area.left(), area.top(), area.width(), alturaTitulo), Qt::AlignLeft | Qt::AlignVCenter,
                   razaoSocialArquivo());
        p.restore();
        const int alturaLinha = p.fontMetrics().height();
        const int y = area.top() + alturaTitulo;
        p.drawText(QRect(area.left(), y, area.width(), alturaLinha), Qt::AlignLeft | Qt::AlignVCenter,
                   nome + (data.isValid() ? QStringLiteral(" - ") + data.toString(QStringLiteral("dd/MM/yyyy")) : QString()));
        const int fim = y + alturaLinha + alturaLinha / 3;
        p.drawLine(area.left(), fim, area.right(), fim);
        area.setTop(fim + alturaLinha / 2);
    }
    if (genero == Genero::Figura) {
        QImage figura;
        figura.loadFromData(bytes);
        QSize tamanho;
        if (ajusta) {
            tamanho = figura.size().scaled(area.size(), Qt::KeepAspectRatio);
        } else {
            // Its own size: the picture's resolution when it has one, else the screen's 96 dpi.
            const double dpi = figura.dotsPerMeterX() > 0 ? figura.dotsPerMeterX() * 0.0254 : 96.0;
            // A picture of 1000 pixels at 300 dpi becomes 2000 dots wide on a 600 dpi printer,
            // still the same width on paper. The clip set below cuts whatever goes beyond the
            // area.
            const double escala = destino.logicalDpiX() / dpi;
            tamanho = QSize(qRound(figura.width() * escala), qRound(figura.height() * escala));
            p.setClipRect(area);
        }
        p.drawImage(QRect(area.topLeft(), tamanho), figura);
    } else if (genero == Genero::Pdf) {
        // The document keeps reading from this buffer while pages are rendered. The buffer is
        // declared first so that it is destroyed last.
        QBuffer b;
        b.setData(bytes);
        b.open(QIODevice::ReadOnly);
        QPdfDocument documento;
        documento.load(&b);
        if (documento.status() != QPdfDocument::Status::Ready || documento.pageCount() < 1) {
            // Painting has already begun at this point, so it is ended before the message box
            // appears.
            p.end();
            ui::error(QStringLiteral("O PDF do documento está danificado e não pode ser impresso."));
            return false;
        }
        for (int i = 0; i < documento.pageCount(); ++i) {
            // The device already stands on its first page. The heading is drawn only there, but
            // later pages keep the same reduced area and so start at the same height.
            if (i > 0) destino.newPage();
            // The page size in points serves only for its proportions: 595 x 842 in an area of
            // 4700 x 6800 gives 4700 x 6651. Rendering at that size, not at the points, keeps the
            // text sharp on the device.
            const QSize tamanho = documento.pagePointSize(i).toSize().scaled(area.size(), Qt::KeepAspectRatio);
            const QImage pagina = documento.render(i, tamanho);
            p.drawImage(QRect(area.topLeft(), tamanho), pagina);
        }
    } else {
        // Text: the lines as they are, page after page.
        QString texto = QString::fromUtf8(bytes);
        const QFontMetrics medida = p.fontMetrics();
        // drawText() takes y as the baseline, so the ascent is added to bring the top of the first
        // line to the top of the area. The same is done after each page break.
        int y = area.top() + medida.ascent();
        for (const QString& linha : texto.split(u'\n')) {
            if (y > area.bottom()) {
                destino.newPage();
                y = area.top() + medida.ascent();
            }
            // The text is split at line feeds, so files with Windows line ends leave a carriage
            // return to be removed. A blank line draws nothing but still moves y down.
            p.drawText(area.left(), y, linha.trimmed().isEmpty() ? QString() : QString(linha).remove(u'\r'));
            y += medida.lineSpacing();
        }
    }
    p.end();
    return true;
}

void TBancoIMGeral::ImprimirClick()
{
    if (!Imag->active() || Imag->isEmpty()) return;
    // When this function is set it takes over the whole printing, and the check boxes for direct
    // print and preview are not consulted.
    if (imprimeNaImpressora) {
        QPrinter impressora;
        imprimeNaImpressora(impressora);
        return;
    }
    QPrinter impressora(QPrinter::HighResolution);
    if (CheckBox1->isChecked()) {
        imprime(impressora);
        return;
    }
    QPrintPreviewDialog previa(&impressora, this);
    previa.setWindowTitle(QStringLiteral("Visualizar Impressão"));
    // The preview asks for painting whenever its page settings change, not just once, so the
    // document is drawn anew on each request. The connection has to exist before exec(), and
    // runGuarded keeps an error in the drawing from escaping through the signal.
    connect(&previa, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* destino) { ui::runGuarded([this, destino] { imprime(*destino); }); });
    previa.exec();
}

// Opens the print preview for a row that has notes; a row without them, or one being edited,
// ignores the double click. The two boxes keep the values set here afterwards, so later prints
// also go through the preview.
void TBancoIMGeral::DBGrid1DblClick()
{
    if (!Imag->active() || Imag->isEmpty() || Imag->state() != db::State::Browse) return;
    if (Imag->fieldByName(QLatin1String("DESCRICAO"))->asString().trimmed().isEmpty()) return;
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(true);
    ImprimirClick();
}

// Asks for recipient and text, prepares the attachment, gathers the mail settings and sends. It
// returns true only when EnviaEmailSSL() comes back without an exception; a blank or cancelled
// answer ends it without a message.
bool TBancoIMGeral::EnviarEmailClick()
{
    if (!Imag->active() || Imag->isEmpty()) return false;
    const auto destinatario = ui::inputBox(QStringLiteral("e-mail"), QStringLiteral("Endereço do Destinatário"));
    if (!destinatario || destinatario->trimmed().isEmpty()) return false;
    const auto mensagem = ui::inputBox(QStringLiteral("Mensagem"), QStringLiteral("Mensagem"));
    if (!mensagem || mensagem->trimmed().isEmpty()) return false;

    const QByteArray bytes = bytesAtuais();
    const QString ext = Imag->fieldByName(QLatin1String("EXTENSAO"))->asString().trimmed().toUpper();
    const QString nome = Imag->fieldByName(QLatin1String("NOME"))->asString().trimmed();
    const Genero genero = generoDe(ext, bytes);
    if (genero == Genero::Vazio) {
        ui::warning(QStringLiteral("O documento não tem conteúdo para enviar."));
        return false;
    }
    // Files made for the message live in a folder of this user only, removed on return.
    QTemporaryDir pasta;
    if (!pasta.isValid()) {
        ui::error(QStringLiteral("Pasta temporária não pode ser criada."));
        return false;
    }
    QString base = nome;
    // The document's name becomes a file name, so characters that file systems refuse are
    // replaced: "RX 10/05: TORAX" gives "RX 10_05_ TORAX". An empty name falls back to
    // "documento".
    for (const QChar c : {u'/', u'\\', u':', u'*', u'?', u'"', u'<', u'>', u'|'}) base.replace(c, u'_');
    if (base.isEmpty()) base = QStringLiteral("documento");
    QString anexo;
    // Pictures and texts are drawn into a PDF by imprime(), so the heading and landscape boxes
    // affect the attachment as well. A PDF or any other kind is attached with its bytes unchanged.
    if (genero == Genero::Figura || genero == Genero::Texto) {
        anexo = pasta.filePath(base + QStringLiteral(".pdf"));
        QPdfWriter escritor(anexo);
        escritor.setResolution(150);
        if (!imprime(escritor, CheckBox2->isChecked())) return false;
    } else {
        const QString sufixo = genero == Genero::Pdf ? QStringLiteral("pdf") : ext.toLower();
        anexo = pasta.filePath(sufixo.isEmpty() ? base : base + QLatin1Char('.') + sufixo);
        QFile f(anexo);
        // A partial write, as on a full disk, counts as failure, so a cut file isn't sent. The
        // file is closed at the end of this block, before the mail code reads it.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            ui::error(QStringLiteral("O anexo não pôde ser preparado."));
            return false;
        }
    }

    // The port and security of the user's account, the server and sender of the company.
    db::Query usuario(SGBD()->Fatura, SGBD()->TransFatura);
    usuario.setSql(QStringLiteral("SELECT A_NOME, SMTP, SMTPUSERID, SMTPSENHA, EMAIL, PORTAEMAIL, EMAILAUTENTIC, EMAILSSL "
                                  "FROM USUARIOS WHERE CODIGO = :CODIGO"));
    usuario.setParam(QStringLiteral("CODIGO"), arquivoDigitalUsuario());
    usuario.open();
    // The company's row as stored now (another window may have changed it), the one shown when there is one.
    db::Query* mostrada = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr;
    const bool temMostrada = mostrada && mostrada->active() && !mostrada->isEmpty() && mostrada->findField(QStringLiteral("CODIGO"));
    auto propria = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    if (temMostrada) {
        propria->setSql(QStringLiteral("SELECT * FROM EMPRESAS WHERE CODIGO = :CODIGO"));
        propria->setParam(QStringLiteral("CODIGO"), mostrada->findField(QStringLiteral("CODIGO"))->value());
    } else {
        propria->setSql(QStringLiteral("SELECT FIRST 1 * FROM EMPRESAS ORDER BY CODIGO"));
    }
    propria->open();
    db::Query* empresa = propria.get();
    const QString assunto = QStringLiteral("IMAGEM - %1 - %2").arg(nome, textoCampo(empresa, "RAZAOSOCIAL"));
    try {
        // The attachment is only a path into pasta, so the sending must be over when this call
        // returns; the folder is deleted as the method ends.
        EnviaEmailSSL(textoCampo(empresa, "SMTP"), textoCampo(empresa, "USERID"), textoCampo(&usuario, "PORTAEMAIL").toInt(), assunto,
                      mensagem->split(u'\n'), textoCampo(empresa, "EMAIL"), destinatario->trimmed(),
                      textoCampo(empresa, "SENHASMTP"), anexo, textoCampo(&usuario, "EMAILAUTENTIC"),
                      textoCampo(&usuario, "EMAILSSL"));
    } catch (const db::Abort&) {
        // An abort is passed on to the guarded click handler, so it isn't reported as a mail
        // failure like the errors caught below.
        throw;
    } catch (const std::exception& e) {
        ui::error(QStringLiteral("Erro no Envio do Email\r") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}
