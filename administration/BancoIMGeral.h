#pragma once
// The company's digital archive: documents of any kind (scanned pages,
// pictures, PDFs, office files) filed under a type and a sub-type in the
// image table, searched, shown, printed and e-mailed. Only the archive's own
// rows (those with a type) are ever listed: the record-bound images of
// patients and other owners share the table but not this frame.
#include <QtCore/QByteArray>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtWidgets/QFrame>
#include <functional>
#include <memory>

class FonteImagem;
class QAction;
class QBuffer;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPagedPaintDevice;
class QPdfDocument;
class QPdfView;
class QPixmap;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QTemporaryDir;

namespace db {
class DataSet;
class DataSource;
}
namespace ui {
class DBEdit;
class DBGrid;
class DBRichEdit;
}

class TBancoIMGeral : public QFrame {
    Q_OBJECT
public:
    explicit TBancoIMGeral(QWidget* parent = nullptr);
    ~TBancoIMGeral() override;

    // What entering the frame does: the list opened on the boxes' search,
    // the types listed, and the next entry into "Tipo" searching first.
    // An installation without an image bank is told so, and nothing is read.
    void FrameEnter();
    // Set on each entry into the frame; the first entry into the box "Tipo"
    // afterwards runs the search before listing the types.
    bool PrimeiraVez = false;
    // Lists the documents of the type and sub-type in the boxes ("%" in the
    // sub-type: begins with); both empty: every document of the archive.
    void Buscar();

    void IncluirClick();
    void AlterarClick();
    // Deletes after "Excluir Registro?"; false when nothing was deleted.
    bool ExcluirClick();
    void GravarClick();
    void CancelarClick();
    // Loads a file into the row (any kind; pictures stored at once); false when nothing was loaded.
    bool IncluirArquivoClick();
    bool carregaArquivo(const QString& caminho);
    // Scans pages into the row as one JPEG picture per document.
    bool ScannearClick();

    // Paints the current document on `destino`, page by page: a picture
    // fitted to the page (at its own size when `ajusta` is false), each page
    // of a PDF, the lines of a text file; in landscape and under the
    // company's header when their boxes are ticked. False (said to the user)
    // for a kind that cannot be printed.
    bool imprime(QPagedPaintDevice& destino, bool ajusta = true);
    // The printer button: straight to the printer when "Direto p/ Impresora"
    // is ticked, else the preview.
    void ImprimirClick();
    // Double click on the list: a document with notes is previewed.
    void DBGrid1DblClick();

    // Click on a list title: orders by that column; the first click
    // descending, each further click on any title flips the direction.
    void DBGrid1TitleClick(int coluna);
    // The kind menu of the list ("CERTIDÃO", "FGTS", ...): moves to the
    // listed document of that name, or starts one with it.
    void TipoDocumentoClick(const QString& caption);
    // The picture's menu: writes the stored bytes to the file the user
    // chooses (false when nothing was written), empties the document, and
    // hands a private copy of it to the workstation's program.
    bool ExportarArquivoClick();
    bool LimparConteudoClick();
    bool AbrirArquivoClick();
    // Who filed the document and who changed it last, and when.
    void AuditoriaClick();
    // Files the clipboard's picture as JPEG; false when it holds none.
    bool ColarClick();
    void CopiarImagemClick();
    void TelaCheiaClick();
    void ExpandirClick();

    // The 64 x 64 icon of a kind that is neither a picture nor a PDF
    // (spreadsheet, audio, word-processor, archive, video, text, XML ...);
    // null for any other kind. `familiaDoTipo` names its family.
    static QPixmap iconeDoTipo(const QString& extensao);
    static QString familiaDoTipo(const QString& extensao);
    // Asks recipient and message and mails the document as PDF (a PDF as it
    // is, a picture or text as the PDF of its print; any other kind as the
    // stored file). True when the server took it. Its files live in a
    // private folder removed afterwards, sent or not.
    bool EnviarEmailClick();

    // Where the document's kind lets it be shown or printed.
    enum class Genero { Vazio, Figura, Pdf, Texto, Outro };
    static Genero generoDe(const QString& extensao, const QByteArray& bytes);
    // The kind a file's name gives: its extension upper-cased.
    static QString extensaoDoArquivo(const QString& caminho);

    // The dialogs and devices, replaced by tests.
    std::function<QString()> escolheArquivo;
    std::function<std::unique_ptr<FonteImagem>()> fonteScanner;
    std::function<bool(QPagedPaintDevice&)> imprimeNaImpressora;
    // The save dialog of the export (proposed file name in, chosen path
    // out, empty when cancelled) and the workstation's opener.
    std::function<QString(const QString& proposto)> escolheDestino;
    std::function<bool(const QString&)> abreDocumento;

    db::DataSet* Imag = nullptr;
    db::DataSource* DataSource1 = nullptr;
    QComboBox* w_Tipo = nullptr;
    QComboBox* w_SubTipo = nullptr;
    QPushButton* BotaoBuscar = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBEdit* w_NOME = nullptr;
    QLabel* Estado = nullptr;
    QPushButton* BotaoIncluir = nullptr;
    QPushButton* BotaoAlterar = nullptr;
    QPushButton* BotaoExcluir = nullptr;
    QPushButton* BotaoGravar = nullptr;
    QPushButton* BotaoCancelar = nullptr;
    QPushButton* BotaoArquivo = nullptr;
    QPushButton* BotaoScanner = nullptr;
    QPushButton* BotaoImprimir = nullptr;
    QPushButton* BotaoEmail = nullptr;
    QPushButton* BotaoAnterior = nullptr;
    QPushButton* BotaoPosterior = nullptr;
    QPushButton* BotaoAuditoria = nullptr;
    QPushButton* BotaoColar = nullptr;
    QPushButton* BotaoCopiar = nullptr;
    QPushButton* BotaoTelaCheia = nullptr;
    QPushButton* BotaoExpandir = nullptr;
    QCheckBox* CheckBox1 = nullptr;  // "Direto p/ Impresora"
    QCheckBox* CheckBox2 = nullptr;  // "Redimensionar Imagem para caber"
    QCheckBox* CheckPaisagem = nullptr;
    QCheckBox* CheckCabecalho = nullptr;
    QTabWidget* Abas = nullptr;
    ui::DBRichEdit* w_DESCRICAO = nullptr;
    QWidget* PainelEsquerdo = nullptr;
    QStackedWidget* Visao = nullptr;
    QScrollArea* AreaImagem = nullptr;
    QLabel* Imagem = nullptr;
    QLabel* Tipo = nullptr;
    QPdfView* PanelPDF = nullptr;
    QMenu* PopupTipos = nullptr;
    QMenu* PopupImagem = nullptr;
    QAction* ExportarArquivo1 = nullptr;
    QAction* LimparConteudo1 = nullptr;
    QAction* AbrirArquivo1 = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void estadoMudou();
    void mostraAtual();
    void carregaTipos();
    void carregaSubTipos();
    // The installation has an image bank; without, `avisa` tells the user.
    bool bancoPronto(bool avisa) const;
    void criaAcoes();
    void reabreEm(const QVariant& numero);
    bool linhaAtual() const;
    QByteArray bytesAtuais() const;
    QByteArray m_pdfBytes;
    QBuffer* m_pdfBuffer = nullptr;
    QPdfDocument* m_pdf = nullptr;
    QImage m_figura;
    bool m_expandida = false;
    bool m_telaCheia = false;
    std::unique_ptr<QTemporaryDir> m_temporaria;
    // The type and sub-type of the last search: leaving a box searches again when it changed.
    QPair<QString, QString> m_buscados;
    // The order line's column and its direction.
    QString m_ordem = QStringLiteral("ORDER BY IMAGENS.NUMERO");
    QString m_direcao = QStringLiteral("ASC");
};
