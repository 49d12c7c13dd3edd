// The image bank's files of any kind: loading them byte for byte, showing
// pictures, PDF files and the icons of other kinds, the clipboard, and the
// page of thumbnails with their selection boxes.
#include "clinical_documents/BancoImagens.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QVariant>
#include <QtGui/QClipboard>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtPdf/QPdfDocument>
#include <QtPdfWidgets/QPdfView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <optional>

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_BancoImagens.h"
#include "data/Acessos.h"

namespace {

// Brings files and clipboard pictures into the bank and shows the stored documents. Incoming data
// goes from a button handler to GravaArquivo or GravaImagem and is stored under the owner key
// m_tipo; on the way out, EXTENSAO decides between the picture label, the PDF view and a drawn
// icon. The list Imag is the shared state: its current row is what is shown or copied, while the
// thumbnail page runs its own query in the list's transaction. iniciaArquivos has to run first,
// because it makes the PDF objects and the thumbnail grid that the other methods use.
constexpr int kBancoArquivosMiniLargura = 300;
constexpr int kBancoArquivosMiniAltura = 200;
constexpr int kBancoArquivosMiniPorLinha = 4;

// Brings the spellings of a kind to one form, so the tests below compare a single value: "
// application/pdf " becomes "PDF", "image/jpeg" becomes "JPG" and "docx" becomes "DOCX".
QString bancoArquivosExtensao(const QString& extensao)
{
    const QString e = extensao.trimmed().toUpper();
    if (e == QLatin1String("APPLICATION/PDF")) return QStringLiteral("PDF");
    if (e == QLatin1String("IMAGE/JPEG")) return QStringLiteral("JPG");
    return e;
}

bool bancoArquivosEhPdf(const QString& extensao) { return bancoArquivosExtensao(extensao) == QLatin1String("PDF"); }

// Kinds shown as a picture. The stored bytes are decoded by their content,
// so a bitmap or a TIFF page shows as it is and stays stored as it was.
bool bancoArquivosEhFigura(const QString& extensao)
{
    // The empty kind counts as a picture, so rows stored without one, as CapturaPasta does, are
    // still decoded and shown.
    static const QStringList figuras{QString(),           QStringLiteral("JPG"), QStringLiteral("JPEG"),
                                     QStringLiteral("BMP"), QStringLiteral("TIF"), QStringLiteral("TIFF"),
                                     QStringLiteral("PNG")};
    return figuras.contains(bancoArquivosExtensao(extensao));
}

// The icon of a file kind that is not a picture: a sheet with its kind.
QPixmap bancoArquivosIcone(const QString& extensao)
{
    QPixmap p(64, 64);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(Qt::darkGray, 2));
    pintor.setBrush(Qt::white);
    pintor.drawRect(QRectF(10, 4, 44, 56));
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(12);
    f.setBold(true);
    pintor.setFont(f);
    pintor.setPen(Qt::darkBlue);
    const QString e = bancoArquivosExtensao(extensao);
    // The sheet is 44 pixels wide, so the kind is cut to five letters: "TORRENT" is drawn as
    // "TORRE".
    pintor.drawText(QRectF(10, 4, 44, 56), Qt::AlignCenter, e.isEmpty() ? QStringLiteral("?") : e.left(5));
    return p;
}

}  // namespace

void TBancoImagens::iniciaArquivos()
{
    // Both objects are children of the frame and live as long as it does; mostraDocumento only
    // swaps the content of m_pdf, and the view follows it.
    m_pdf = new QPdfDocument(this);
    PanelPDF = new QPdfView(this);
    PanelPDF->setObjectName(QStringLiteral("PanelPDF"));
    PanelPDF->setDocument(m_pdf);
    PanelPDF->setPageMode(QPdfView::PageMode::MultiPage);
    PanelPDF->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    PanelPDF->setMinimumSize(240, 180);
    // The view shares the splitter with the picture and stays hidden until the current row is a
    // PDF.
    m_ui->Divisao->addWidget(PanelPDF);
    PanelPDF->hide();

    connect(Arquivo, &QPushButton::clicked, this, ui::guarded([this] { ArquivoClick(); }));
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(SpeedButton1, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton1Click(); }));
    connect(PageControl1, &QTabWidget::currentChanged, this, ui::guarded([this] { PageControl1Change(); }));
    // The layout installs itself on PainelImagens, which owns it from then on. montaMiniaturas
    // casts it back to QGridLayout, so another layout type here would break that cast.
    new QGridLayout(PainelImagens);
}

bool TBancoImagens::NomeDocumentoValido(const QString& nome)
{
    const struct {
        QString proibido;
        QString aviso;
    } regras[] = {
        {QStringLiteral("."), QStringLiteral("Não é Permitida a utilização de ponto")},
        {QStringLiteral("/"), QStringLiteral("Não é Permitida a utilização da barra")},
        {QStringLiteral("\\"), QStringLiteral("Não é Permitida a utilização da barra invertida")},
        {QStringLiteral("  "), QStringLiteral("Não é Permitida a utilização de Espaço Duplo")},
    };
    // The rules are tried in order and the first hit ends the check, so the user gets one warning
    // at a time: "RG 1/2." breaks two rules but is refused for its dot alone.
    for (const auto& r : regras) {
        if (nome.contains(r.proibido)) {
            ui::showMessage(ui::MsgKind::Warning, r.aviso);
            return false;
        }
    }
    return true;
}

bool TBancoImagens::GravaArquivo(const QString& caminho)
{
    // The owner and the bank are checked before the file is touched, so a refusal costs no
    // reading.
    if (m_tipo.isEmpty()) {
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Nenhum registro selecionado para as imagens."));
        return false;
    }
    if (!bancoPronto()) return false;
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        ui::showMessage(ui::MsgKind::Error, QStringLiteral("Não foi possível ler o arquivo ") + caminho +
                                                QStringLiteral(": ") + arquivo.errorString());
        return false;
    }
    // The bytes are in memory before the user may be asked for a document kind, so the file is not
    // held open during that question.
    const QByteArray conteudo = arquivo.readAll();
    arquivo.close();
    // The name is tested again after the question, because the user can leave it without choosing
    // a kind.
    if (m_nomeDocumento.isEmpty()) OutroDocumento1Click();
    if (m_nomeDocumento.isEmpty()) {
        ui::showMessage(ui::MsgKind::Error, QStringLiteral("Descreva Primeiro o documento"));
        return false;
    }
    // An extension too long to be a file kind is not kept as one.
    QString extensao = QFileInfo(caminho).suffix().trimmed().toUpper();
    // suffix() gives what follows the last dot, so "laudo.tar.gz" is stored as "GZ". An ending
    // such as "BACKUPANTIGO", with 12 letters, is over the limit and the kind is left empty.
    if (extensao.size() > 10) extensao.clear();
    return gravaDocumento(conteudo, extensao);
}

void TBancoImagens::ArquivoClick()
{
    ExigeDireito(this, "INCLUIR");
    if (m_tipo.isEmpty()) {
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Nenhum registro selecionado para as imagens."));
        return;
    }
    const QString caminho = QFileDialog::getOpenFileName(
        this, QStringLiteral("Incluir Imagem de Arquivo"), QString(),
        QStringLiteral("Todos os documentos (*.jpg *.jpeg *.bmp *.tif *.tiff *.png *.pdf *.doc *.docx *.xls *.xlsx "
                       "*.zip *.xml *.txt *.eml);;Imagens (*.jpg *.jpeg *.bmp *.tif *.tiff *.png);;Arquivo PDF (*.pdf);;"
                       "Arquivo Word (*.doc *.docx);;Arquivo Excel (*.xls *.xlsx);;Arquivo Zip (*.zip);;"
                       "Arquivo XML (*.xml);;Todos Arquivos (*)"));
    // A cancelled dialog returns an empty path.
    if (caminho.isEmpty()) return;
    GravaArquivo(caminho);
}

void TBancoImagens::BitBtn1Click()
{
    ExigeDireito(this, "INCLUIR");
    if (m_tipo.isEmpty()) {
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Nenhum registro selecionado para as imagens."));
        return;
    }
    // Only a picture on the clipboard is stored; text and the rest are not.
    const QMimeData* dados = QGuiApplication::clipboard()->mimeData();
    // A missing clipboard content and one without a picture both end as a null QImage, so the
    // single test below covers them.
    const QImage imagem = dados && dados->hasImage() ? qvariant_cast<QImage>(dados->imageData()) : QImage();
    if (imagem.isNull()) {
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("Não há imagem na memória para copiar."));
        return;
    }
    GravaImagem(imagem);
}

void TBancoImagens::SpeedButton1Click()
{
    if (!Imag->active() || Imag->isEmpty()) return;
    if (!bancoArquivosEhFigura(Imag->fieldByName(QStringLiteral("EXTENSAO"))->asString())) {
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("O documento escolhido não é uma imagem para copiar."));
        return;
    }
    QImage imagem;
    // The stored bytes are decoded again instead of taking the pixmap on screen, which
    // mostraDocumento has scaled to the label; the clipboard gets the full size.
    if (!imagem.loadFromData(Imag->fieldByName(QStringLiteral("IMAGEM"))->value().toByteArray())) {
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("A imagem não pode ser lida."));
        return;
    }
    QGuiApplication::clipboard()->setImage(imagem);
}

void TBancoImagens::mostraDocumento()
{
    // Starts from the picture view with nothing in it, so that no branch leaves the previous row's
    // content visible. Each exit below also sets the printer button, which is enabled only for a
    // picture that could be decoded.
    Imagem->clear();
    Imagem->show();
    PanelPDF->hide();
    if (!Imag->active() || Imag->isEmpty()) {
        Impressora->setEnabled(false);
        return;
    }
    const QString extensao = Imag->fieldByName(QStringLiteral("EXTENSAO"))->asString();
    const QByteArray conteudo = Imag->fieldByName(QStringLiteral("IMAGEM"))->value().toByteArray();
    if (bancoArquivosEhPdf(extensao)) {
        // Shown from memory: no copy of the patient's file lands on disk.
        m_pdf->close();
        // QPdfDocument goes on reading from the device after load() returns, so the buffer must
        // outlive this method; it belongs to m_pdf for that reason. setData has to come before
        // open, since QBuffer refuses new data while it is open.
        auto* buffer = new QBuffer(m_pdf);
        buffer->setData(conteudo);
        buffer->open(QIODevice::ReadOnly);
        m_pdf->load(buffer);
        Imagem->hide();
        PanelPDF->show();
        Impressora->setEnabled(false);
        return;
    }
    if (bancoArquivosEhFigura(extensao)) {
        QPixmap p;
        if (!conteudo.isEmpty() && p.loadFromData(conteudo)) {
            // A label not yet laid out can be tiny, so the box is never under 240 x 180. In that
            // smallest box a picture of 1200 x 600 is drawn at 240 x 120, its proportion kept.
            const QSize caixa = Imagem->contentsRect().size().expandedTo(QSize(240, 180));
            Imagem->setPixmap(p.scaled(caixa, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
        // An empty or undecodable content leaves the pixmap null, and there is then nothing to
        // print.
        Impressora->setEnabled(!p.isNull());
        return;
    }
    Imagem->setPixmap(bancoArquivosIcone(extensao));
    Impressora->setEnabled(false);
}

void TBancoImagens::PageControl1Change()
{
    // The thumbnails are built when their page is opened, and again at each return to it, so
    // browsing the list does not pay for decoding every picture.
    if (PageControl1->currentWidget() == m_ui->TabListaImagens) montaMiniaturas();
}

void TBancoImagens::montaMiniaturas()
{
    auto* grade = static_cast<QGridLayout*>(PainelImagens->layout());
    // takeAt only detaches an item, so the cell and its layout item are deleted here; the cell
    // takes its check box and label with it. This runs before the test below, so a closed list
    // leaves an empty page and not the former owner's pictures.
    while (QLayoutItem* item = grade->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_tipo.isEmpty() || !Imag->active()) return;
    // Read apart from the list: moving the list would decode every row twice.
    db::Query q(Imag->database(), Imag->transaction());
    q.setSql(QStringLiteral("SELECT NUMERO, EXTENSAO, IMAGEM, SELECIONADO FROM IMAGENS WHERE TIPO = :TIPO ORDER BY NUMERO"));
    q.setParam(QStringLiteral("TIPO"), m_tipo);
    q.open();
    int i = 0;
    for (; !q.eof(); q.next(), ++i) {
        const QString numero = q.fieldByName(QStringLiteral("NUMERO"))->asString();
        const QString extensao = q.fieldByName(QStringLiteral("EXTENSAO"))->asString();
        auto* celula = new QWidget(PainelImagens);
        auto* coluna = new QVBoxLayout(celula);
        coluna->setContentsMargins(0, 0, 0, 0);
        auto* caixa = new QCheckBox(QStringLiteral("Selecionar"), celula);
        // The row number travels in the object name, as in "Check_1234", and CheckBoxIClick reads
        // it back from there. Changing the prefix means changing the offset used there too.
        caixa->setObjectName(QStringLiteral("Check_") + numero);
        caixa->setChecked(q.fieldByName(QStringLiteral("SELECIONADO"))->asString().trimmed() == QLatin1String("S"));
        // clicked comes from the user and not from setChecked, so setting a box from code writes
        // nothing to the database.
        connect(caixa, &QCheckBox::clicked, this, ui::guarded([this, caixa] { CheckBoxIClick(caixa); }));
        auto* foto = new QLabel(celula);
        foto->setObjectName(QStringLiteral("foto_") + numero);
        foto->setFixedSize(kBancoArquivosMiniLargura, kBancoArquivosMiniAltura);
        foto->setAlignment(Qt::AlignCenter);
        QPixmap p;
        if (bancoArquivosEhFigura(extensao)) {
            p.loadFromData(q.fieldByName(QStringLiteral("IMAGEM"))->value().toByteArray());
            if (!p.isNull())
                p = p.scaled(foto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        } else {
            p = bancoArquivosIcone(extensao);
        }
        foto->setPixmap(p);
        coluna->addWidget(caixa);
        coluna->addWidget(foto);
        // Four cells to a row: the sixth document has i = 5 and lands in row 1, column 1, counted
        // from zero.
        grade->addWidget(celula, i / kBancoArquivosMiniPorLinha, i % kBancoArquivosMiniPorLinha, Qt::AlignLeft | Qt::AlignTop);
    }
    // A row and a column beyond the last cell take the spare space, which keeps the thumbnails
    // together at the top left. With 6 documents rows 0 and 1 are used and row 6 / 4 + 1 = 2
    // stretches.
    grade->setRowStretch(i / kBancoArquivosMiniPorLinha + 1, 1);
    grade->setColumnStretch(kBancoArquivosMiniPorLinha, 1);
}

void TBancoImagens::CheckBoxIClick(QCheckBox* caixa)
{
    bool ok = false;
    // Skips the six characters of "Check_", so "Check_1234" gives 1234; a name without a number
    // after them changes nothing.
    const int numero = caixa->objectName().mid(6, 20).toInt(&ok);
    if (!ok) return;
    db::Transaction* tr = Imag->transaction();
    try {
        db::Query q(Imag->database(), tr);
        q.setSql(QStringLiteral("UPDATE IMAGENS SET SELECIONADO = :SELECIONADO, USER2 = :USER2, DATA2 = :DATA2 "
                                "WHERE NUMERO = :NUMERO AND TIPO = :TIPO"));
        q.setParam(QStringLiteral("SELECIONADO"), caixa->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
        q.setParam(QStringLiteral("USER2"), usuarioAtual());
        q.setParam(QStringLiteral("DATA2"), QDateTime::currentDateTime());
        q.setParam(QStringLiteral("NUMERO"), numero);
        q.setParam(QStringLiteral("TIPO"), m_tipo);
        q.execSQL();
        // The transaction belongs to the list as well, so it is committed and rolled back in the
        // retaining form, which keeps its context open for the list.
        tr->commitRetaining();
    } catch (...) {
        tr->rollbackRetaining();
        throw;
    }
}
