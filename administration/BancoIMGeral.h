#pragma once
// The company's digital archive: documents of any kind (scanned pages,
// pictures, PDFs, office files) filed under a type and a sub-type in the
// image table, searched, shown, printed and e-mailed. Only the archive's own
// rows (those with a type) are ever listed: the record-bound images of
// patients and other owners share the table but not this frame.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtWidgets/QFrame>
#include <functional>
#include <memory>

class FonteImagem;
class QBuffer;
class QCheckBox;
class QComboBox;
class QLabel;
class QPagedPaintDevice;
class QPdfDocument;
class QPdfView;
class QPushButton;
class QStackedWidget;

namespace db {
class DataSet;
class DataSource;
}
namespace ui {
class DBEdit;
class DBGrid;
}

class TBancoIMGeral : public QFrame {
    Q_OBJECT
public:
    explicit TBancoIMGeral(QWidget* parent = nullptr);
    ~TBancoIMGeral() override;

    // What entering the frame does: the list opened on the boxes' search.
    void FrameEnter();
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
    // fitted to the page, each page of a PDF, the lines of a text file.
    // False (said to the user) for a kind that cannot be printed.
    bool imprime(QPagedPaintDevice& destino);
    // The printer button: the print dialog, or the default printer when
    // "Direto p/ Impresora" is ticked.
    void ImprimirClick();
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
    QCheckBox* CheckBox1 = nullptr;  // "Direto p/ Impresora"
    QStackedWidget* Visao = nullptr;
    QLabel* Imagem = nullptr;
    QLabel* Tipo = nullptr;
    QPdfView* PanelPDF = nullptr;

private:
    void estadoMudou();
    void mostraAtual();
    void carregaTipos();
    void carregaSubTipos();
    QByteArray bytesAtuais() const;
    QByteArray m_pdfBytes;
    QBuffer* m_pdfBuffer = nullptr;
    QPdfDocument* m_pdf = nullptr;
};
