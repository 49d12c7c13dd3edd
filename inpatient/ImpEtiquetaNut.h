#pragma once
// "Impressão de Etiqueta": the nutrition label sheet. One grid row per
// occupied bed with the bed's short name, its diets and the number of
// labels, all editable; "Imprimir" sends the labels, five across in
// condensed print, to the text printer of user.ini [impressao] portprint.
#include <QtCore/QByteArray>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

#include "inpatient/ListasInternados.h"

class QTableWidget;

namespace Ui {
class TImpEtiquetaNut;
}

class TImpEtiquetaNut : public QWidget {
    Q_OBJECT
public:
    explicit TImpEtiquetaNut(QWidget* parent = nullptr);
    ~TImpEtiquetaNut() override;

    // Writes the titles and one row per bed; an empty list leaves the grid.
    void Preenche(const QList<listasint::LinhaFolha>& linhas);
    void PrinterClick();

    QTableWidget* StringGrid1 = nullptr;
    // Where the text goes (the printer port by default); tests read it.
    std::function<void(const QByteArray&)> saida;

private:
    std::unique_ptr<Ui::TImpEtiquetaNut> m_ui;
};
