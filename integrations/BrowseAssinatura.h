#pragma once
// "Assinatura de Documentos": the signing service's page for the document
// just stored. The professional opens it in the browser, signs there, and
// says so here; only then is the service asked for the document's hash.
#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TBrowseAssinatura : public QDialog {
    Q_OBJECT
public:
    explicit TBrowseAssinatura(QWidget* parent = nullptr);
    // The page to show; set before showing.
    QString link;

    QLineEdit* w_endereco = nullptr;
    QPushButton* BotaoAbrir = nullptr;
    QPushButton* BotaoConcluido = nullptr;
    QPushButton* BotaoCancelar = nullptr;

    // Opens the page in the system's browser (https only); false when it could not.
    bool abrePagina();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* m_aviso = nullptr;
};

namespace integracoes {
// The window of the run, made on first use with `dono` as its parent and
// reused afterwards; shows `pagina` modally. True when the professional
// said the document is signed.
bool MostraPaginaAssinatura(QWidget* dono, const QString& pagina);
}  // namespace integracoes
