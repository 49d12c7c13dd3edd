#pragma once
// The result window of a schema validation: "XML VÁLIDO" in green, or "XML
// INVÁLIDO" in red over the validator's text with its labels in bold.
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>

namespace Ui {
class TResultadoValidacao;
}

namespace tiss {

class TResultadoValidacao : public QDialog {
    Q_OBJECT
public:
    TResultadoValidacao(const QString& versao, const QString& titulo, const QString& resultado, bool valido,
                        QWidget* parent = nullptr);
    ~TResultadoValidacao() override;

private:
    std::unique_ptr<Ui::TResultadoValidacao> ui;
};

}  // namespace tiss
