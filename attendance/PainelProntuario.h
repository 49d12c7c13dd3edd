#pragma once
// The record documents panel of the attendance window's page "Prontuário":
// each button prints one document of the current attendance, writes it as a
// PDF into the attendance's record folder when "Gerar PDF" is ticked, or
// adds it to the general record ("Prontuário Geral") while that is being
// collected. Also the page "Movimentação" (the physical record's moves).
#include <QtCore/QString>
#include <QtWidgets/QFrame>
#include <functional>
#include <map>
#include <memory>

class TCad_CPS;
class TFicha_TissSolInternacao;

namespace Ui {
class PainelProntuario;
}
namespace report {
struct Document;
}

class TPainelProntuario : public QFrame {
    Q_OBJECT
public:
    explicit TPainelProntuario(TCad_CPS* janela);
    ~TPainelProntuario() override;

    // Places the panel right of the page's record text and hooks the page control.
    static TPainelProntuario* Insere(TCad_CPS* janela);

    // The record base folder after creating the attendance's folder in it;
    // empty when no PDF is to be written (general record, "Gerar PDF" not
    // ticked). A base folder that does not exist is reported and the
    // button's action ends (db::Abort).
    QString pastaprontuario();

    void BitBtn14Click();   // "Conta Médica"
    void BitBtn19Click();   // "Autorização"
    void BitBtn27Click();   // "SV"
    void BitBtn29Click();   // "Classe Risco"
    void BitBtnRelClick();  // "Prontuário Geral"
    void CheckBox25Click();
    void PageControl7Change();

    // The general record: the ticked documents, in their order.
    report::Document Relatorios();

    // A document button whose print another module makes ("Pré-Enferm",
    // "Presc. Médica"...): shown with its box, run on its click and, ticked,
    // in the general record in its place.
    void ligaDocumento(const QString& botao, std::function<void()> acao);

    // The output of a document: the general record, the PDF of CaminhoPDF, or the preview.
    void saida(const report::Document& doc);
    // CaminhoPDF for a document's file name.
    void alvo(const QString& arquivo);

    // Whether the scanned signature goes on a document that asks for it.
    bool incluiAssinatura();

private:

    TCad_CPS* m_janela;
    std::unique_ptr<Ui::PainelProntuario> m_ui;
    report::Document* m_relatorios = nullptr;
    TFicha_TissSolInternacao* m_solicitacao = nullptr;
    std::map<QString, std::function<void()>> m_documentos;
};
