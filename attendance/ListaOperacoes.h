#pragma once
// Account operations over the attendance list of the active filter (the
// panel pnListaCPS of the attendance window): each command loads every
// attendance of the list in turn into the shared datasets, from the first
// row to the last, and applies one account operation to it.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <functional>

class TCad_CPS;
class QLineEdit;

class TOperacoesLista : public QObject {
    Q_OBJECT
public:
    // Puts the buttons above the list of the window.
    explicit TOperacoesLista(TCad_CPS* janela);

    // "Recalcular valores do CPS somente em Relação ao Total da Conta": the
    // totals of the open accounts of insurers that are not private.
    void SpeedButton46Click();
    // The totals of every account of the list.
    void SpeedButton6Click();
    // "Confirmar CPS Part. Financ.": the private accounts saved again.
    void SpeedButton25Click();
    // "Recalcular valores do CPS CO": the operational cost of the procedure lines.
    void BotaoCOpClick();
    // "Processar": the procedure of "Cód Proc." into every account, for "Cod. Prof.".
    void SpeedButton61Click();
    // "Recalcular valores do CPS do Filtro Ativo": the repricing of the open
    // accounts of insurers that are not private.
    void SpeedButton22Click();
    // "Sincronizar Codigos": the procedure items without a name get the
    // service of their code in the insurer's tables, without repricing.
    void SpeedButton51Click();

    QLineEdit* EdCodProc = nullptr;
    QLineEdit* Edit1 = nullptr;

private:
    // Runs `faz` on every attendance of the list, loaded; stops when it throws.
    void percorre(const std::function<void()>& faz);
    bool convenioParticular() const;
    void posicionaConvenio(int convenio) const;
    TCad_CPS* m_janela;
};
