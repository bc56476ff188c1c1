import { COMMON_HEADERS, makeUrl, callApi, ExtraCallParams, applyExtraParams, addQueryParam } from "./utils";

/**
 * @param params
 * @param extraParams
 */
export async function getRepositoriesByOwner(params: Record<string, unknown>, extraParams?: ExtraCallParams) {
  const url = makeUrl("/2.0/repositories/{username}");
  const headerParameters: Record<string, string> = {};
}

/**
 * @param params
 * @param extraParams
 */
export async function getRepository(params: Record<string, unknown>, extraParams?: ExtraCallParams) {
  const url = makeUrl("/2.0/repositories/{username}/{slug}");
  const headerParameters: Record<string, string> = {};
}

/**
 * @param params
 * @param extraParams
 */
export async function getPullRequestsByRepository(params: Record<string, unknown>, extraParams?: ExtraCallParams) {
  const url = makeUrl("/2.0/repositories/{username}/{slug}/pullrequests");
  addQueryParam(url, "state", params["state"]);
  const headerParameters: Record<string, string> = {};
}

/**
 * @param params
 * @param extraParams
 */
export async function getPullRequestsById(params: Record<string, unknown>, extraParams?: ExtraCallParams) {
  const url = makeUrl("/2.0/repositories/{username}/{slug}/pullrequests/{pid}");
  const headerParameters: Record<string, string> = {};
}

/**
 * @param params
 * @param extraParams
 */
export async function mergePullRequest(params: Record<string, unknown>, extraParams?: ExtraCallParams) {
  const url = makeUrl("/2.0/repositories/{username}/{slug}/pullrequests/{pid}/merge");
  const headerParameters: Record<string, string> = {};
}

/**
 * @param params
 * @param extraParams
 */
export async function getUserByName(params: Record<string, unknown>, extraParams?: ExtraCallParams) {
  const url = makeUrl("/2.0/users/{username}");
  const headerParameters: Record<string, string> = {};
}
