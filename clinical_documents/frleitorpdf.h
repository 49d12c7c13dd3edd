#pragma once
// PDF files kept for one record of another table (an attendance's, in the
// prescription): the list of the stored files by date, whose date and name
// are typed in place, the one chosen shown beside it, and a button that
// stores a new one.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtWidgets/QFrame>
#include <functional>
#include <memory>

class QBuffer;
class QLabel;
class QPdfDocument;
class QPdfView;
class QPushButton;
class QTemporaryDir;
class QToolButton;

namespace db {
class DataSet;
class DataSource;
}
namespace ui {
class DBGrid;
}

class Tfrleitorpdf : public QFrame {
    Q_OBJECT
public:
    explicit Tfrleitorpdf(QWidget* parent = nullptr);
    ~Tfrleitorpdf() override;

    // The origin key of the files listed and stored: the origin table's name
    // and the record's key ("CPS1" + attendance). Reopens the list.
    void defineOrigem(const QString& chave);
    QString IndTabImag;

    // Stores a PDF the user picks; false when nothing was stored.
    bool SpeedButton1Click();
    // Stores `caminho` under the origin key; false (said) when it is no PDF.
    bool armazena(const QString& caminho);
    // Deletes the current file after the question; false when nothing was deleted.
    bool ExcluirClick();
    // Writes the current file to a private temporary folder (removed with
    // the frame) as temp.pdf; its path, empty when there is no file.
    QString abrirpdf();

    // The open dialog (tests replace it): the chosen file, empty when cancelled.
    std::function<QString()> escolheArquivo;
    // Hands a written file to the workstation's program (tests replace it).
    std::function<void(const QString&)> abreExterno;

    db::DataSet* Arquivos = nullptr;
    db::DataSource* DataSource1 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* BotaoExcluir = nullptr;
    QToolButton* BotaoAbrir = nullptr;
    QPdfView* Visualizador = nullptr;
    QPdfDocument* Documento = nullptr;
    QLabel* SemArquivo = nullptr;

private:
    void mostraAtual();
    void reabre(const QVariant& indice);
    QByteArray m_bytes;
    QBuffer* m_buffer = nullptr;
    std::unique_ptr<QTemporaryDir> m_temporaria;
};
