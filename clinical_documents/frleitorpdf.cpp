/*
 * Keeps PDF files as database rows attached to an origin key and shows the selected one beside the
 * list. defineOrigem sets the key and reabre reads its rows; the dataset's notices then lead to
 * mostraAtual, which loads the current row's bytes into the viewer from memory. Storing and
 * deleting go through the dataset, whose hooks ask for the rights, stamp user and dates, commit
 * and read the list again. The viewer depends on a chain of document, buffer and byte array, which
 * has to be taken down in that order.
 */
#include "clinical_documents/frleitorpdf.h"

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QKeyEvent>
#include <QtPdf/QPdfDocument>
#include <QtPdfWidgets/QPdfView>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolButton>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

// Gives the code of the current user's record, or 0 when the user data, the open record or its
// CODIGO field is not there.
int leitorPdfUsuario()
{
    db::DataSet* v = Dados() ? DadosUsuarios()->Vendedor : nullptr;
    if (!v || !v->active() || v->isEmpty()) return 0;
    db::Field* f = v->findField(QStringLiteral("CODIGO"));
    return f ? f->asInteger() : 0;
}

// The constructor splits this text at a comma followed by one space and builds the insert, update
// and refresh statements from it, so the separator must be kept exactly when a column is added.
const char* const kColunasArquivos = "INDICE, NOME, ARQUIVO, DATA, USER1, USER2, DATA1, DATA2, EXTENSAO, IND_TAB_ORIGEM";

}  // namespace

Tfrleitorpdf::Tfrleitorpdf(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("frleitorpdf"));
    TSGBD& s = *SGBD();
    Arquivos = new db::DataSet(s.Fatura, s.TransFatura, this);
    Arquivos->setObjectName(QStringLiteral("Arquivos"));
    Arquivos->setSql(QStringList{QStringLiteral("SELECT * FROM ARQUIVOS"), QStringLiteral("WHERE (IND_TAB_ORIGEM = :IND_TAB_ORIGEM)"),
                                 QStringLiteral("ORDER BY DATA, INDICE")});
    const QString colunas = QLatin1String(kColunasArquivos);
    QStringList parametros;
    QStringList atribuicoes;
    // For NOME this yields ":NOME" for the insert's values and "NOME = :NOME" for the update.
    for (const QString& c : colunas.split(QStringLiteral(", "))) {
        parametros << QLatin1Char(':') + c;
        atribuicoes << c + QStringLiteral(" = :") + c;
    }
    Arquivos->setInsertSql(QStringLiteral("insert into ARQUIVOS (%1) values (%2)").arg(colunas, parametros.join(QStringLiteral(", "))));
    Arquivos->setModifySql(QStringLiteral("update ARQUIVOS set %1 where INDICE = :OLD_INDICE").arg(atribuicoes.join(QStringLiteral(", "))));
    Arquivos->setDeleteSql(QStringLiteral("delete from ARQUIVOS where INDICE = :OLD_INDICE"));
    Arquivos->setRefreshSql(QStringLiteral("select %1 from ARQUIVOS where INDICE = :INDICE").arg(colunas));
    Arquivos->keyFields = QStringLiteral("INDICE");
    // The key is drawn from the generator when the row is stored.
    Arquivos->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_ARQUIVOS"), 1,
                                db::DataSet::GeneratorField::Apply::OnPost};
    // IND_TAB_ORIGEM is stamped on each new row because the list selects by it: without it the
    // stored file would not come back under its key. DATA1 holds the day at midnight, while DATA
    // holds the full time.
    Arquivos->afterInsert = [this](db::DataSet& ds) {
        ds.fieldByName(QLatin1String("USER1"))->setValue(leitorPdfUsuario());
        ds.fieldByName(QLatin1String("DATA1"))->setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        ds.fieldByName(QLatin1String("DATA"))->setValue(QDateTime::currentDateTime());
        ds.fieldByName(QLatin1String("IND_TAB_ORIGEM"))->setValue(IndTabImag);
    };
    // The rights are asked where the row changes: the store button, the
    // list typed in place, its delete key.
    Arquivos->beforeInsert = [this](db::DataSet&) { ExigeDireito(this, "INCLUIR"); };
    Arquivos->beforeEdit = [this](db::DataSet&) { ExigeDireito(this, "ALTERAR"); };
    Arquivos->beforeDelete = [this](db::DataSet&) { ExigeDireito(this, "EXCLUIR"); };
    // Runs for the rows stored by armazena and for those typed in the grid alike. The abort after
    // a warning is what keeps an incomplete row from being stored.
    Arquivos->beforePost = [this](db::DataSet& ds) {
        ExigeDireitoDeGravar(this, ds);
        db::Field* nome = ds.fieldByName(QLatin1String("NOME"));
        if (nome->asString().trimmed().isEmpty()) {
            ui::warning(QStringLiteral("Informe o nome do arquivo."));
            db::abort();
        }
        if (ds.fieldByName(QLatin1String("DATA"))->isNull()) {
            ui::warning(QStringLiteral("Informe a data do arquivo."));
            db::abort();
        }
        // USER2 and DATA2 record a later change, so a new row is stored without them.
        if (ds.state() == db::State::Edit) {
            ds.fieldByName(QLatin1String("USER2"))->setValue(leitorPdfUsuario());
            ds.fieldByName(QLatin1String("DATA2"))->setValue(QDateTime::currentDateTime());
        }
    };
    // Committed at once; the list read again on the same file.
    const auto reabreNaLinha = [this](db::DataSet& ds) {
        SGBD()->TransFatura->commitRetaining();
        QVariant indice;
        if (!ds.isEmpty()) indice = ds.fieldByName(QLatin1String("INDICE"))->value();
        // A row just inserted may not show its generated key yet. When the field is null or not
        // positive, the key reported by the insert is used; a row edited with INDICE 41 simply
        // gives 41.
        if ((indice.isNull() || indice.toInt() <= 0) && !ds.insertedKey().isEmpty()) indice = ds.insertedKey().first();
        // After the last file is deleted there may be no key at all; the variant is then invalid
        // and reabre skips the search.
        reabre(indice);
    };
    Arquivos->afterPost = reabreNaLinha;
    Arquivos->afterDelete = reabreNaLinha;
    DataSource1 = new db::DataSource(Arquivos, this);

    auto* raiz = new QHBoxLayout(this);
    raiz->setContentsMargins(2, 2, 2, 2);
    auto* divisao = new QSplitter(this);
    auto* esquerda = new QWidget(divisao);
    auto* lista = new QVBoxLayout(esquerda);
    lista->setContentsMargins(0, 0, 0, 0);
    auto* botoes = new QHBoxLayout;
    const auto botao = [esquerda](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QToolButton(esquerda);
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        b->setToolTip(dica);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    SpeedButton1 = botao("SpeedButton1", QStringLiteral("Arquivar PDF"), QStringLiteral("Clique aqui para Arquivar seu PDF."));
    BotaoAbrir = botao("BotaoAbrir", QStringLiteral("Abrir"), QStringLiteral("Abrir o PDF no programa da estação"));
    BotaoExcluir = botao("BotaoExcluir", QStringLiteral("Excluir"), QStringLiteral("Excluir o PDF selecionado"));
    botoes->addWidget(SpeedButton1);
    botoes->addWidget(BotaoAbrir);
    botoes->addWidget(BotaoExcluir);
    botoes->addStretch();
    lista->addLayout(botoes);
    DBGrid1 = new ui::DBGrid(esquerda);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 140}, {QStringLiteral("NOME"), QStringLiteral("Nome"), 200}});
    // The date and the name are typed in place; Ctrl+Del deletes the file.
    DBGrid1->setEditable(true);
    DBGrid1->onKeyDown = [this](QKeyEvent* e) {
        // The modifiers must be Ctrl alone, so Ctrl+Shift+Del is not taken. Returning false leaves
        // the key to the grid.
        if (e->key() != Qt::Key_Delete || e->modifiers() != Qt::ControlModifier) return false;
        ui::runGuarded([this] { ExcluirClick(); });
        return true;
    };
    lista->addWidget(DBGrid1, 1);
    esquerda->setMinimumWidth(360);
    auto* direita = new QWidget(divisao);
    auto* vista = new QVBoxLayout(direita);
    vista->setContentsMargins(0, 0, 0, 0);
    SemArquivo = new QLabel(QStringLiteral("Nenhum PDF arquivado."), direita);
    SemArquivo->setObjectName(QStringLiteral("SemArquivo"));
    SemArquivo->setAlignment(Qt::AlignCenter);
    Documento = new QPdfDocument(this);
    Visualizador = new QPdfView(direita);
    Visualizador->setObjectName(QStringLiteral("Visualizador"));
    Visualizador->setDocument(Documento);
    Visualizador->setPageMode(QPdfView::PageMode::MultiPage);
    Visualizador->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    // The label and the viewer share this column; mostraAtual shows one and hides the other.
    vista->addWidget(SemArquivo);
    vista->addWidget(Visualizador, 1);
    divisao->addWidget(esquerda);
    divisao->addWidget(direita);
    divisao->setStretchFactor(1, 1);
    raiz->addWidget(divisao);

    // The file dialog and the external program are held in replaceable callables; these are their
    // defaults, and both are tested for being empty before they are called.
    escolheArquivo = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Escolha o Arquivo PDF que será Arquivado."), QString(),
                                            QStringLiteral("Adobe (*.pdf)"));
    };
    abreExterno = [](const QString& caminho) { QDesktopServices::openUrl(QUrl::fromLocalFile(caminho)); };
    connect(SpeedButton1, &QToolButton::clicked, this, ui::guarded([this] { SpeedButton1Click(); }));
    connect(BotaoExcluir, &QToolButton::clicked, this, ui::guarded([this] { ExcluirClick(); }));
    connect(BotaoAbrir, &QToolButton::clicked, this, ui::guarded([this] {
                const QString caminho = abrirpdf();
                if (!caminho.isEmpty() && abreExterno) abreExterno(caminho);
            }));
    // One action can raise both signals. The repeated call costs little, because mostraAtual does
    // not load the same bytes again.
    connect(DataSource1, &db::DataSource::recordChanged, this, ui::guarded([this] { mostraAtual(); }));
    connect(DataSource1, &db::DataSource::stateChanged, this, ui::guarded([this] { mostraAtual(); }));
    // No key is set yet, so this first call leaves the buttons disabled and the label visible.
    mostraAtual();
}

Tfrleitorpdf::~Tfrleitorpdf()
{
    // The list's dataset dies with the widget after this frame's members:
    // its last notices must not reach them.
    if (DataSource1) DataSource1->disconnect(this);
    // The document reads through m_buffer from m_bytes. Members are destroyed before QObject
    // deletes its children, so the document is closed while the bytes still exist.
    Documento->close();
}

void Tfrleitorpdf::defineOrigem(const QString& chave)
{
    IndTabImag = chave;
    reabre(QVariant());
}

// Reads the list again for the current key and returns to the row with the given INDICE; an
// invalid variant means no particular row. With an empty key the dataset stays closed and the
// viewer is cleared.
void Tfrleitorpdf::reabre(const QVariant& indice)
{
    Arquivos->close();
    Arquivos->setParam(QStringLiteral("IND_TAB_ORIGEM"), IndTabImag);
    if (IndTabImag.isEmpty()) {
        mostraAtual();
        return;
    }
    Arquivos->open();
    if (indice.isValid()) Arquivos->locate(QStringLiteral("INDICE"), {indice});
    mostraAtual();
}

void Tfrleitorpdf::mostraAtual()
{
    QByteArray bytes;
    // A closed or empty list leaves the bytes empty, which is handled just like a row without a
    // file.
    if (Arquivos->active() && !Arquivos->isEmpty()) bytes = Arquivos->fieldByName(QLatin1String("ARQUIVO"))->asBytes();
    const bool tem = !bytes.isEmpty();
    BotaoAbrir->setEnabled(tem);
    BotaoExcluir->setEnabled(tem);
    // Storing depends on the key alone, so the first file can be added to an empty list.
    SpeedButton1->setEnabled(!IndTabImag.isEmpty());
    SemArquivo->setVisible(!tem);
    Visualizador->setVisible(tem);
    // Editing a name changes the dataset's state but not the file: the bytes are equal and the
    // document is ready, so the view keeps its page. If the same bytes failed to load, the status
    // is not Ready and the load is tried again.
    if (bytes == m_bytes && (tem == (Documento->status() == QPdfDocument::Status::Ready))) return;
    // QBuffer works on m_bytes itself and not on a copy. The document therefore lets go of the
    // buffer, and the buffer is deleted, before m_bytes is replaced.
    Documento->close();
    delete m_buffer;
    m_buffer = nullptr;
    m_bytes = bytes;
    if (tem) {
        // The bytes are shown from memory: no file is written to show them.
        m_buffer = new QBuffer(&m_bytes, this);
        m_buffer->open(QIODevice::ReadOnly);
        Documento->load(m_buffer);
    }
}

// Returns true only when a file was stored; a missing key or a cancelled dialog gives false
// without a message.
bool Tfrleitorpdf::SpeedButton1Click()
{
    ExigeDireito(this, "INCLUIR");
    if (IndTabImag.isEmpty()) return false;
    const QString caminho = escolheArquivo ? escolheArquivo() : QString();
    if (caminho.isEmpty()) return false;
    return armazena(caminho);
}

// Stores a file under the current key. Files that cannot be read or are not PDFs get a message and
// false; a failure while the row is written is thrown on to the caller.
bool Tfrleitorpdf::armazena(const QString& caminho)
{
    ExigeDireito(this, "INCLUIR");
    if (IndTabImag.isEmpty()) return false;
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        ui::error(QStringLiteral("O arquivo %1 não pode ser lido.").arg(QFileInfo(caminho).fileName()));
        return false;
    }
    const QByteArray bytes = arquivo.readAll();
    // The content decides, not the name: a text file renamed to "x.pdf" is refused because it does
    // not begin with these five bytes.
    if (!bytes.startsWith("%PDF-")) {
        ui::warning(QStringLiteral("O arquivo %1 não é um PDF.").arg(QFileInfo(caminho).fileName()));
        return false;
    }
    const QFileInfo info(caminho);
    // The append needs an open dataset, and reabre opens it for the current key.
    if (!Arquivos->active()) reabre(QVariant());
    Arquivos->append();
    try {
        Arquivos->fieldByName(QLatin1String("NOME"))->setValue(info.fileName().left(50));
        // "Laudo.PDF" gives ".pdf". Only the part after the last dot counts, cut to three letters,
        // and a name without a dot gives just ".".
        Arquivos->fieldByName(QLatin1String("EXTENSAO"))->setValue(QLatin1Char('.') + info.suffix().left(3).toLower());
        Arquivos->fieldByName(QLatin1String("ARQUIVO"))->setValue(bytes);
        Arquivos->fieldByName(QLatin1String("DATA"))->setValue(QDateTime::currentDateTime());
        // The afterPost hook runs within this call, so on return the row is committed and the list
        // has been read again.
        Arquivos->post();
    } catch (...) {
        // The begun row is dropped before the exception goes on; otherwise the dataset would stay
        // in insert state with a partly filled file.
        if (Arquivos->state() == db::State::Insert) Arquivos->cancel();
        throw;
    }
    return true;
}

bool Tfrleitorpdf::ExcluirClick()
{
    ExigeDireito(this, "EXCLUIR");
    if (!Arquivos->active() || Arquivos->isEmpty()) return false;
    if (Arquivos->state() == db::State::Edit || Arquivos->state() == db::State::Insert) Arquivos->cancel();
    // Cancelling a new row can leave the list empty, so it is tested again before the question is
    // asked.
    if (Arquivos->isEmpty()) return false;
    if (!ui::confirm(QStringLiteral("Excluir Registro?"))) return false;
    Arquivos->remove();
    return true;
}

// Writes the current file to disk for another program and returns its path. An empty string means
// there is no file or it could not be written, and the open button then starts nothing.
QString Tfrleitorpdf::abrirpdf()
{
    if (!Arquivos->active() || Arquivos->isEmpty()) return QString();
    const QByteArray bytes = Arquivos->fieldByName(QLatin1String("ARQUIVO"))->asBytes();
    if (bytes.isEmpty()) return QString();
    // The directory is made on the first use and kept for later ones. QTemporaryDir removes it
    // with its contents when it is destroyed, so the copy does not outlast this frame.
    if (!m_temporaria) m_temporaria = std::make_unique<QTemporaryDir>();
    // The name is fixed, so opening another file overwrites the previous copy.
    const QString caminho = m_temporaria->isValid() ? m_temporaria->filePath(QStringLiteral("temp.pdf")) : QString();
    QFile f(caminho);
    // The order of the tests matters: an empty path stops before the open, and a failed open stops
    // before the write. A short write, as on a full disk, counts as a failure too.
    if (caminho.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        ui::warning(QStringLiteral("Arquivo Temporário não pode ser criado em: %1").arg(m_temporaria ? m_temporaria->path() : QString()));
        return QString();
    }
    // Closing flushes what is still buffered, so the other program finds the whole file when it
    // gets the path.
    f.close();
    // Only this user reads it.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return caminho;
}
