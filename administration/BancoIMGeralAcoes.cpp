// The digital archive's menus and smaller actions: the kind menu of the
// list, the picture's menu (export, empty, open), the list's order, the
// authorship box, the clipboard, the full-screen and natural-size views and
// the icons of the kinds that are neither pictures nor PDFs.
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QFocusEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtPdfWidgets/QPdfView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QWidgetAction>
#include <iterator>

#include "administration/BancoIMGeral.h"
#include "clinical_documents/BancoImagens.h"
#include "data/Acessos.h"
#include "data/Programas.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

// The list's columns in their order, for the order line (names of the program, never typed).
const char* const kColunasListaArquivo[] = {"DATA", "NOME", "TIPO", "ARQUIVO", "EXTENSAO"};

// The kinds the list's menu files, as the company keeps them.
const char* const kTiposDocumentoEmpresa[] = {"CERTIDÃO", "FGTS", "INSS", "DACOM", "GARANTIA", "IMPOSTO DE RENDA", "NOTA FISCAL"};

// The actions here work on the current row of the shared dataset Imag, with its document taken
// through bytesAtuais() and changes written back as the field pair IMAGEM and EXTENSAO followed by
// post(). criaAcoes() wires menus, buttons, header and event filter to those actions, so the
// widgets must exist before it runs. The dataset's state steers much of the flow: a row in Edit or
// Insert is not disturbed by a focus search or a reordering, and a chosen document name goes into
// it instead of moving the list. The list's order lives in m_ordem and m_direcao and is copied
// into the query's text. The icon functions stand apart and depend on nothing but the extension.
QString textoDataArquivo(const QVariant& valor)
{
    const QDateTime d = valor.toDateTime();
    if (!d.isValid()) return QString();
    // A time of exactly 00:00 is taken as a date without a time, so just the day is shown; a value
    // at 14:30 shows the day followed by "14:30". An invalid or null value has already become
    // empty text.
    return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd/MM/yyyy")) : d.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

// Colour and caption of the band at the icon's foot; the same colour also draws the family's mark
// above it.
struct EstiloIconeArquivo {
    QColor cor;
    QString rotulo;
};

// The family strings must match those familiaDoTipo() returns. The caption belongs to the family,
// not the file: XLSX is labelled "XLS". A family without a case here, such as "ptw", falls to the
// last line and shows up to four letters of its own extension, "PTW".
EstiloIconeArquivo estiloIconeArquivo(const QString& familia, const QString& extensao)
{
    if (familia == u"planilha") return {QColor(0x21, 0x7a, 0x3c), QStringLiteral("XLS")};
    if (familia == u"audio") return {QColor(0x7b, 0x3f, 0xa0), QStringLiteral("MP3")};
    if (familia == u"pdf") return {QColor(0xc6, 0x28, 0x28), QStringLiteral("PDF")};
    if (familia == u"som") return {QColor(0xe0, 0x7b, 0x00), QStringLiteral("WAV")};
    if (familia == u"documento") return {QColor(0x1f, 0x5f, 0xbf), QStringLiteral("DOC")};
    if (familia == u"compactado") return {QColor(0x8d, 0x6e, 0x3f), QStringLiteral("ZIP")};
    if (familia == u"video") return {QColor(0x30, 0x30, 0x30), QStringLiteral("AVI")};
    if (familia == u"texto") return {QColor(0x60, 0x60, 0x60), QStringLiteral("TXT")};
    if (familia == u"xml") return {QColor(0x00, 0x83, 0x8f), QStringLiteral("XML")};
    return {QColor(0x45, 0x5a, 0x64), extensao.left(4)};
}

}  // namespace

// Maps an extension to the key that iconeDoTipo() and estiloIconeArquivo() branch on. Case and
// outer blanks do not matter, so " docx " gives "documento", but a leading dot would not match.
// The empty result, for instance for JPG, means the kind has no icon.
QString TBancoIMGeral::familiaDoTipo(const QString& extensao)
{
    const QString e = extensao.trimmed().toUpper();
    if (e == u"XLS" || e == u"XLSX" || e == u"LSX") return QStringLiteral("planilha");
    if (e == u"MP3") return QStringLiteral("audio");
    if (e == u"PDF" || e == u"APPLICATION/PDF") return QStringLiteral("pdf");
    if (e == u"PTW") return QStringLiteral("ptw");
    if (e == u"WAV") return QStringLiteral("som");
    if (e == u"DOC" || e == u"DOCX" || e == u"OCX") return QStringLiteral("documento");
    if (e == u"ZIP") return QStringLiteral("compactado");
    if (e == u"AVI") return QStringLiteral("video");
    if (e == u"TXT") return QStringLiteral("texto");
    if (e == u"XML") return QStringLiteral("xml");
    return QString();
}

// Paints in layers, each over the last: sheet, fold, coloured band, caption, then the family's
// mark. A new family needs a key in familiaDoTipo(); without a drawing branch here it still gets
// the sheet and the band.
QPixmap TBancoIMGeral::iconeDoTipo(const QString& extensao)
{
    const QString familia = familiaDoTipo(extensao);
    if (familia.isEmpty()) return QPixmap();
    const EstiloIconeArquivo estilo = estiloIconeArquivo(familia, extensao.trimmed().toUpper());
    QPixmap p(64, 64);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    // A sheet with a folded corner, the kind's band at its foot.
    QPainterPath folha;
    folha.moveTo(10, 2);
    folha.lineTo(42, 2);
    folha.lineTo(54, 14);
    folha.lineTo(54, 62);
    folha.lineTo(10, 62);
    folha.closeSubpath();
    pintor.setPen(QPen(QColor(0x70, 0x70, 0x70), 1.5));
    pintor.setBrush(Qt::white);
    pintor.drawPath(folha);
    pintor.setBrush(QColor(0xdd, 0xdd, 0xdd));
    // The grey triangle fills the corner that the outline cuts off between (42, 2) and (54, 14),
    // which makes it look folded.
    pintor.drawPolygon(QPolygonF{QPointF(42, 2), QPointF(42, 14), QPointF(54, 14)});
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(estilo.cor);
    // The band runs from x 4 to 60, wider than the sheet's 10 to 54, and starts at y 44. The marks
    // drawn below all end above that line, so they never cover the caption.
    pintor.drawRect(QRectF(4, 44, 56, 16));
    QFont fonte(QStringLiteral("Liberation Sans"));
    fonte.setPixelSize(11);
    fonte.setBold(true);
    pintor.setFont(fonte);
    pintor.setPen(Qt::white);
    pintor.drawText(QRectF(4, 44, 56, 16), Qt::AlignCenter, estilo.rotulo);
    // The family's mark on the sheet.
    pintor.setPen(QPen(estilo.cor, 2));
    // The brush still holds the band's colour; without this reset the film frame and the zip pull
    // would come out as solid blocks. Branches that want a filled shape set the brush again.
    pintor.setBrush(Qt::NoBrush);
    if (familia == u"planilha") {
        // Verticals at x 16, 24, 32, 40, 48 and horizontals at y 16, 22, 28, 34, 40 make a grid of
        // four by four cells.
        for (int x = 16; x <= 48; x += 8) pintor.drawLine(x, 16, x, 40);
        for (int y = 16; y <= 40; y += 6) pintor.drawLine(16, y, 48, y);
    } else if (familia == u"documento" || familia == u"texto" || familia == u"ptw") {
        // The lines fall at y 18, 23, 28, 33 and 38; the odd ones stop at x 40 and the others at
        // 48, giving the ragged right edge of written text.
        for (int y = 18; y <= 38; y += 5) pintor.drawLine(16, y, y % 2 ? 40 : 48, y);
    } else if (familia == u"audio") {
        pintor.setBrush(estilo.cor);
        // Two note heads, then a stem rising from the right side of each, then the slanted beam
        // joining the stems.
        pintor.drawEllipse(QRectF(18, 32, 9, 7));
        pintor.drawEllipse(QRectF(34, 29, 9, 7));
        pintor.drawLine(QPointF(27, 35), QPointF(27, 16));
        pintor.drawLine(QPointF(43, 32), QPointF(43, 13));
        pintor.drawLine(QPointF(27, 16), QPointF(43, 13));
    } else if (familia == u"som") {
        pintor.setBrush(estilo.cor);
        pintor.drawPolygon(QPolygonF{QPointF(16, 24), QPointF(22, 24), QPointF(30, 17), QPointF(30, 39), QPointF(22, 32), QPointF(16, 32)});
        pintor.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, hence the factor 16: each arc starts at
        // -60 degrees and spans 120, bulging to the right like a sound wave.
        pintor.drawArc(QRectF(28, 20, 10, 16), -60 * 16, 120 * 16);
        pintor.drawArc(QRectF(28, 15, 18, 26), -60 * 16, 120 * 16);
    } else if (familia == u"compactado") {
        // Teeth alternate sides as y grows by 4: at y 8 the stroke goes from x 34 to 38, at y 12
        // from 30 to 34, and so on down to the pull drawn next.
        for (int y = 8; y <= 40; y += 4) pintor.drawLine(y % 8 ? 30 : 34, y, y % 8 ? 34 : 38, y);
        pintor.drawRect(QRectF(29, 32, 10, 9));
    } else if (familia == u"video") {
        pintor.drawRect(QRectF(16, 18, 32, 22));
        // Film perforations: points at x 18, 24, 30, 36 and 42, along both the top and the bottom
        // edge of the frame.
        for (int x = 18; x <= 44; x += 6) {
            pintor.drawPoint(x, 21);
            pintor.drawPoint(x, 37);
        }
        pintor.setBrush(estilo.cor);
        pintor.drawPolygon(QPolygonF{QPointF(28, 24), QPointF(37, 29), QPointF(28, 34)});
    } else if (familia == u"xml") {
        fonte.setPixelSize(15);
        pintor.setFont(fonte);
        pintor.setPen(estilo.cor);
        pintor.drawText(QRectF(10, 16, 44, 24), Qt::AlignCenter, QStringLiteral("</>"));
    } else if (familia == u"pdf") {
        pintor.drawLine(20, 38, 32, 18);
        pintor.drawLine(32, 18, 44, 38);
        pintor.drawLine(20, 38, 44, 30);
    }
    // Painting ends before the pixmap is returned, so no painter is still active on it when the
    // caller receives it.
    pintor.end();
    return p;
}

// Meant to run once, after the widgets are built: it dereferences the grid, the views, both boxes
// and the buttons, and a second run would connect the handlers twice.
void TBancoIMGeral::criaAcoes()
{
    // The list's menu: the company's documents by name; its two headings do nothing.
    PopupTipos = new QMenu(this);
    PopupTipos->setObjectName(QStringLiteral("PopupTipos"));
    const auto cabecalho = [this](const QString& texto) {
        // The label reads its text as rich text, so the caption is escaped before being put
        // between the bold tags. The widget action takes ownership of the label, and the menu owns
        // the action.
        auto* titulo = new QLabel(QStringLiteral("<b>%1</b>").arg(texto.toHtmlEscaped()), PopupTipos);
        titulo->setContentsMargins(8, 4, 8, 2);
        auto* a = new QWidgetAction(PopupTipos);
        a->setDefaultWidget(titulo);
        PopupTipos->addAction(a);
    };
    const auto tipo = [this](const QString& texto) {
        QAction* a = PopupTipos->addAction(texto);
        // The text is captured by value because the handler runs long after this lambda's argument
        // is gone. The same text becomes the document's NOME.
        connect(a, &QAction::triggered, this, ui::guarded([this, texto] { TipoDocumentoClick(texto); }));
    };
    cabecalho(QStringLiteral("Documentos da Empresa"));
    // The table holds UTF-8 bytes; reading them as Latin-1 would break the "Ã" of "CERTIDÃO", and
    // the name would no longer match stored documents.
    for (const char* t : kTiposDocumentoEmpresa) tipo(QString::fromUtf8(t));
    PopupTipos->addSeparator();
    cabecalho(QStringLiteral("Imagens"));
    tipo(QStringLiteral("FOTOS DA EMPRESA"));
    // Qt emits customContextMenuRequested only under this policy. For a scrolling view the
    // signal's position is relative to the viewport, which is why the viewport, not the grid, maps
    // it to the screen.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PopupTipos->popup(DBGrid1->viewport()->mapToGlobal(p));
    });

    // The picture's menu.
    PopupImagem = new QMenu(this);
    PopupImagem->setObjectName(QStringLiteral("PopupImagem"));
    ExportarArquivo1 = PopupImagem->addAction(QStringLiteral("Exportar Arquivo"));
    LimparConteudo1 = PopupImagem->addAction(QStringLiteral("Limpar Conteudo do Objeto"));
    AbrirArquivo1 = PopupImagem->addAction(QStringLiteral("Abrir Arquivo"));
    connect(ExportarArquivo1, &QAction::triggered, this, ui::guarded([this] { ExportarArquivoClick(); }));
    connect(LimparConteudo1, &QAction::triggered, this, ui::guarded([this] { LimparConteudoClick(); }));
    connect(AbrirArquivo1, &QAction::triggered, this, ui::guarded([this] { AbrirArquivoClick(); }));
    // The same menu serves the three widgets that can be showing the document. Its entries are
    // enabled at the moment it opens, because the current row may have changed or been emptied
    // since last time. Each handler keeps its own widget to map the click's position.
    for (QWidget* w : std::initializer_list<QWidget*>{Imagem, Tipo, PanelPDF}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& p) {
            const bool tem = !bytesAtuais().isEmpty();
            ExportarArquivo1->setEnabled(tem);
            AbrirArquivo1->setEnabled(tem);
            LimparConteudo1->setEnabled(tem);
            PopupImagem->popup(w->mapToGlobal(p));
        });
    }
    Imagem->installEventFilter(this);
    Tipo->installEventFilter(this);
    for (QComboBox* c : {w_Tipo, w_SubTipo}) {
        c->installEventFilter(this);
        // An editable box has an inner line edit that can receive events of its own, while a plain
        // one returns null here. eventFilter() treats the box and its line edit as one.
        if (c->lineEdit()) c->lineEdit()->installEventFilter(this);
    }

    // Default dialog and opener. They are assigned here, so a replacement has to be set after this
    // method has run or it is overwritten.
    escolheDestino = [this](const QString& proposto) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Exportar Arquivo"), proposto);
    };
    abreDocumento = [](const QString& caminho) { return AbreDocumento(caminho); };

    // The column number has to reach the handler, so this connection takes the signal's argument
    // and calls runGuarded itself instead of wrapping an argument-less action.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        ui::runGuarded([this, coluna] { DBGrid1TitleClick(coluna); });
    });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { DBGrid1DblClick(); }));
    connect(BotaoAuditoria, &QPushButton::clicked, this, ui::guarded([this] { AuditoriaClick(); }));
    connect(BotaoColar, &QPushButton::clicked, this, ui::guarded([this] { ColarClick(); }));
    connect(BotaoCopiar, &QPushButton::clicked, this, ui::guarded([this] { CopiarImagemClick(); }));
    connect(BotaoTelaCheia, &QPushButton::clicked, this, ui::guarded([this] { TelaCheiaClick(); }));
    connect(BotaoExpandir, &QPushButton::clicked, this, ui::guarded([this] { ExpandirClick(); }));
    connect(BotaoAnterior, &QPushButton::clicked, this, ui::guarded([this] {
                if (Imag->active()) Imag->prior();
            }));
    connect(BotaoPosterior, &QPushButton::clicked, this, ui::guarded([this] {
                if (Imag->active()) Imag->next();
            }));
}

// Focus events of the boxes are only observed and still go on to the base class, so the boxes
// behave as usual. A double click on the picture or the kind label is consumed by returning true.
bool TBancoIMGeral::eventFilter(QObject* objeto, QEvent* evento)
{
    const bool tipo = objeto == w_Tipo || objeto == w_Tipo->lineEdit();
    const bool subTipo = objeto == w_SubTipo || objeto == w_SubTipo->lineEdit();
    if ((tipo || subTipo) && (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut)) {
        const Qt::FocusReason razao = static_cast<QFocusEvent*>(evento)->reason();
        // The box's own list opening, or another window taking the focus, is no entry or leaving.
        if (razao == Qt::PopupFocusReason || razao == Qt::ActiveWindowFocusReason) return QFrame::eventFilter(objeto, evento);
        // A search reopens the list, so it is allowed only when no row is being edited or
        // inserted. A closed dataset counts as free, which lets the first search open it.
        const bool navegando = Imag->state() == db::State::Browse || Imag->state() == db::State::Inactive;
        ui::runGuarded([&] {
            if (evento->type() == QEvent::FocusIn) {
                if (tipo && PrimeiraVez) {
                    // Cleared before the search and even when an edit prevents it, so one entry
                    // into the frame gives at most one such search.
                    PrimeiraVez = false;
                    if (navegando) Buscar();
                }
                if (tipo) carregaTipos();
                else carregaSubTipos();
            } else if (navegando &&
                       m_buscados != qMakePair(w_Tipo->currentText().trimmed(), w_SubTipo->currentText().trimmed())) {
                // Leaving either box searches only if the trimmed pair differs from the last one
                // searched: "FGTS " after "FGTS" counts as unchanged and leaves the list and its
                // position alone.
                Buscar();
            }
        });
    } else if ((objeto == Imagem || objeto == Tipo) && evento->type() == QEvent::MouseButtonDblClick) {
        ui::runGuarded([this] { IncluirArquivoClick(); });
        return true;
    }
    return QFrame::eventFilter(objeto, evento);
}

// Runs the search again and returns to the row with that NUMERO. A null number, or a list that
// came back closed or empty, skips the positioning.
void TBancoIMGeral::reabreEm(const QVariant& numero)
{
    Buscar();
    if (!numero.isNull() && Imag->active() && !Imag->isEmpty()) Imag->locate(QStringLiteral("NUMERO"), {numero});
}

// The direction is one flag for all columns and starts as ASC, flipped before use. A first click
// on column 1 gives "ORDER BY IMAGENS.NOME" with DESC; a click on column 0 after it gives
// IMAGENS.DATA with ASC. The grid's columns must keep the order of kColunasListaArquivo.
void TBancoIMGeral::DBGrid1TitleClick(int coluna)
{
    if (coluna < 0 || coluna >= int(std::size(kColunasListaArquivo))) return;
    // Reordering closes and reopens the dataset, which must not happen under a row with unsaved
    // changes.
    if (Imag->state() == db::State::Edit || Imag->state() == db::State::Insert) return;
    m_ordem = QStringLiteral("ORDER BY IMAGENS.") + QLatin1String(kColunasListaArquivo[coluna]);
    m_direcao = m_direcao == u"ASC" ? QStringLiteral("DESC") : QStringLiteral("ASC");
    Imag->setSqlLine(2, m_ordem);
    Imag->setSqlLine(3, m_direcao);
    if (!Imag->active()) return;
    // The search's parameters stay as they were.
    Imag->close();
    Imag->open();
}

// Has three outcomes: a row being edited is renamed, a listed document of that name becomes
// current, or a new row is started. A document of that name outside the present search is not
// found, so a new one begins.
void TBancoIMGeral::TipoDocumentoClick(const QString& caption)
{
    const QString nome = TBancoImagens::SemAcelerador(caption).trimmed();
    if (nome.isEmpty()) return;
    if (!Imag->active()) Buscar();
    if (Imag->state() == db::State::Edit || Imag->state() == db::State::Insert) {
        // The document being filed takes the kind's name.
        Imag->fieldByName(QLatin1String("NOME"))->setValue(nome);
        return;
    }
    // Only the archive's listed documents are looked at: the list never holds another owner's images.
    if (!Imag->isEmpty() && Imag->locate(QStringLiteral("NOME"), {nome})) return;
    // The new row gets its name but is not posted; it stays in Insert, with the focus on the name,
    // until it is saved or cancelled.
    Imag->append();
    Imag->fieldByName(QLatin1String("NOME"))->setValue(nome);
    w_NOME->setFocus();
}

bool TBancoIMGeral::ExportarArquivoClick()
{
    const QByteArray bytes = bytesAtuais();
    if (bytes.isEmpty()) return false;
    // Only a file name is proposed; the folder is the one the user picks.
    const QString proposto = NomeArquivoDocumento(Imag->fieldByName(QLatin1String("NOME"))->asString(),
                                                  Imag->fieldByName(QLatin1String("EXTENSAO"))->asString(), QStringLiteral("jpg"));
    // An unset callback gives the same empty path as a cancelled dialog, and both end without a
    // message.
    const QString destino = escolheDestino ? escolheDestino(proposto) : QString();
    if (destino.isEmpty()) return false;
    // QSaveFile writes to a temporary file and replaces the target only at commit(), so a failed
    // or short write leaves a file already there as it was.
    QSaveFile f(destino);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        ui::error(QStringLiteral("Não foi possível gravar o arquivo ") + destino + QStringLiteral(":\r") + f.errorString());
        return false;
    }
    return true;
}

bool TBancoIMGeral::LimparConteudoClick()
{
    if (bytesAtuais().isEmpty()) return false;
    // From Browse, the right and the confirmation come before edit(), so a refusal leaves the row
    // untouched. A row already in Edit or Insert goes straight to the clearing, and post() then
    // stores its other pending changes too.
    if (Imag->state() == db::State::Browse) {
        ExigeDireito(this, "ALTERAR");
        if (!ui::confirm(QStringLiteral("Limpar o conteúdo do documento?"))) return false;
        Imag->edit();
    }
    // Content and kind are cleared together, so no extension remains describing bytes that are
    // gone. The row itself, with its name, stays in the archive.
    Imag->fieldByName(QLatin1String("IMAGEM"))->setValue(QVariant());
    Imag->fieldByName(QLatin1String("EXTENSAO"))->setValue(QString());
    Imag->post();
    return true;
}

bool TBancoIMGeral::AbrirArquivoClick()
{
    const QByteArray bytes = bytesAtuais();
    if (bytes.isEmpty()) return false;
    // A private folder of this frame, removed with it.
    if (!m_temporaria || !m_temporaria->isValid()) m_temporaria = std::make_unique<QTemporaryDir>();
    if (!m_temporaria->isValid()) {
        ui::error(QStringLiteral("Não foi possível criar a pasta temporária:\r") + m_temporaria->errorString());
        return false;
    }
    // The path depends on the document's name and extension, so opening the same document again
    // rewrites the same file; Truncate drops what a longer earlier copy would leave behind.
    const QString caminho = m_temporaria->filePath(NomeArquivoDocumento(Imag->fieldByName(QLatin1String("NOME"))->asString(),
                                                                        Imag->fieldByName(QLatin1String("EXTENSAO"))->asString(),
                                                                        QStringLiteral("jpg")));
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        ui::error(QStringLiteral("Não foi possível gravar o arquivo ") + caminho + QStringLiteral(":\r") + f.errorString());
        return false;
    }
    // Closing flushes the buffered bytes before another program reads the file. The permissions
    // then limit the copy to its owner.
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (abreDocumento && !abreDocumento(caminho)) {
        ui::warning(QStringLiteral("Nenhum programa abriu o arquivo ") + QFileInfo(caminho).fileName());
        return false;
    }
    return true;
}

// Requires Browse because the values are read from the stored record, which a row still being
// inserted does not have yet.
void TBancoIMGeral::AuditoriaClick()
{
    if (!Imag->active() || Imag->isEmpty() || Imag->state() != db::State::Browse) return;
    // As stored now: another station may have changed the document since it was listed.
    const QVariant usuario1 = Imag->storedValue(QStringLiteral("USER1"));
    const QVariant data1 = Imag->storedValue(QStringLiteral("DATA1"));
    const QVariant usuario2 = Imag->storedValue(QStringLiteral("USER2"));
    const QVariant data2 = Imag->storedValue(QStringLiteral("DATA2"));
    QString texto = QStringLiteral("Responsável pela inclusão:") + NomeDoUsuario(QString::number(usuario1.toInt())) + QStringLiteral(".\r") +
                    QStringLiteral("Data da Inclusão:") + textoDataArquivo(data1);
    // A null USER2 converts to 0, and 0 means no change was recorded, so the second pair of lines
    // is left out instead of naming user 0.
    if (usuario2.toInt() != 0)
        texto += QStringLiteral(".\r") + QStringLiteral("Responsável pela Ultima Alteração:") + NomeDoUsuario(QString::number(usuario2.toInt())) +
                 QStringLiteral(".\r") + QStringLiteral("Data da Alteração:") + textoDataArquivo(data2);
    ExibeMensagem(texto, 1);
}

// The clipboard is checked first, so the row does not enter Edit when there is nothing to paste.
// The picture is re-encoded as JPEG whatever its source, which is why EXTENSAO is set to "JPG"
// with it. The post is immediate and also saves any edit already in progress.
bool TBancoIMGeral::ColarClick()
{
    const QImage figura = QGuiApplication::clipboard()->image();
    if (figura.isNull() || !linhaAtual()) return false;
    if (Imag->state() == db::State::Browse) Imag->edit();
    Imag->fieldByName(QLatin1String("IMAGEM"))->setValue(JpegDoBanco(figura));
    Imag->fieldByName(QLatin1String("EXTENSAO"))->setValue(QStringLiteral("JPG"));
    Imag->post();
    return true;
}

// Copies the decoded picture in m_figura rather than the stored bytes, and leaves the clipboard as
// it was when there is none.
void TBancoIMGeral::CopiarImagemClick()
{
    if (!m_figura.isNull()) QGuiApplication::clipboard()->setImage(m_figura);
}

// Hides or restores the left panel inside the frame; the window itself is not resized here. The
// panel changes before mostraAtual(), so the document is shown again with the new layout already
// set.
void TBancoIMGeral::TelaCheiaClick()
{
    m_telaCheia = !m_telaCheia;
    PainelEsquerdo->setVisible(!m_telaCheia);
    mostraAtual();
}

// Just flips the flag and has mostraAtual() show the current document again; neither the row nor
// the stored bytes change.
void TBancoIMGeral::ExpandirClick()
{
    m_expandida = !m_expandida;
    mostraAtual();
}
