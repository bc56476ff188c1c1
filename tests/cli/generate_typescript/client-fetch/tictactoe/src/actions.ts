import { COMMON_HEADERS, makeUrl, callApi, ExtraCallParams, applyExtraParams } from "./utils";

/**
 * Get the whole board
 *
 * @param extraParams
 */
export async function getBoard(extraParams?: ExtraCallParams) {
  const url = makeUrl("/board");
  const headerParameters: Record<string, string> = {};
}

/**
 * Get a single board square
 *
 * @param params
 * @param extraParams
 */
export async function getSquare(params: Record<string, unknown>, extraParams?: ExtraCallParams) {
  const url = makeUrl("/board/{row}/{column}");
  const headerParameters: Record<string, string> = {};
}

/**
 * Set a single board square
 *
 * @param params
 * @param extraParams
 */
export async function putSquare(params: Record<string, unknown>, extraParams?: ExtraCallParams) {
  const url = makeUrl("/board/{row}/{column}");
  const headerParameters: Record<string, string> = {};
  if (params["progressUrl"] !== undefined) headerParameters["progressUrl"] = String(params["progressUrl"]);
}
