#pragma once
// The window shown while the program creates its modules at start-up.
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <optional>

class QFrame;
class QLabel;

// The program's version information: key=value pairs compiled into the
// program as a resource. Keys are matched ignoring case.
struct InfoVersao {
    bool presente = false;
    QMap<QString, QString> valores;

    static InfoVersao doPrograma();
    // The value of the key, or no value when the key is absent.
    std::optional<QString> valor(const QString& chave) const;
};

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);
    explicit TSplashForm(const InfoVersao& versao, QWidget* parent = nullptr);

    // Shows the text in the status line and paints it at once: during
    // start-up no event loop runs that would paint it later.
    void MakeSplash(const QString& texto);

    QFrame* Bevel;
    QFrame* PanelSuperior;
    QWidget* Imagem;
    QLabel* ProductName;
    QLabel* Copyright;
    QLabel* Versao;
    QLabel* w_Empresa;
    QLabel* WebSite;
    QLabel* email;
    QLabel* Telefone;
    QLabel* Fax;
    QFrame* PanelInferior;
    QLabel* Direitos;
    QLabel* Label3;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate(const InfoVersao& versao);
    void FormShow();
};
